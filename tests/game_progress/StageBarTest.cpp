// The home screen's stage bar on its shipped prefab: which six levels it shows, how each card
// looks, and the turn-over to a new stage when the panel has faded in.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/LevelProgressManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "ui/Animations/UICanvasGroupFade.h"

using namespace engine;

namespace {

// Puts a player state into the profile, shows the stage bar and reads its six cards back as a list
// of levels and a string of states. The panel is first built from the stage saved at the last
// turn-over. Once the fade completes, the bar may move on to the player's own stage, flip its
// cards and save that it has done so. The tests therefore look both before and after the fade, and
// the profile must be filled in before the panel is created.
class StageBarTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    // The three values work together: the level decides the card states, the previous progress
    // selects the stage shown first, and the flag says whether the turn-over has already been
    // done.
    void SetPlayer(int level, int prevLevelProgress, bool loadedNewStage) {
        Profile& p = Profile::Instance();
        p.SetLevel(level);
        p.SetPrevLevelProgress(prevLevelProgress);
        p.SetLoadedNewLevelStage(loadedNewStage);
    }
    // Shows the home screen's panel: created, then faded in through real frames.
    void ShowPanel() {
        // An earlier panel is removed first, so one test can show the screen several times, while
        // the canvas is made once and reused.
        if (root) engine::Destroy(root);
        if (!canvas) {
            canvas = Create("Canvas");
            canvas->AddComponent<Canvas>();
        }
        root = Prefab::Instantiate("UI/LevelProgress", canvas->transform());
        RunFrames(1);
        manager = root->GetComponentInChildren<LevelProgressManager>();
        ASSERT_NE(manager, nullptr);
    }
    void FadeIn() {
        auto* fade = manager->GetComponent<UICanvasGroupFade>();
        bool done = false;
        // The listener is added before Show, so a fade that completes at once would still be
        // noticed.
        fade->OnFadeCompleted.Add([&done] { done = true; });
        fade->Show();
        ASSERT_TRUE(RunUntil([&] { return done; }, 600));
    }
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (auto& c : manager->uiProgressList) out.push_back(c->level);
        return out;
    }
    std::string States() const {
        std::string out;
        // Uses the enum's numeric value as an index: 0 gives P for a level below the player's, 1
        // gives C for the player's own, 2 gives N for a later one. Reordering the enum would
        // change these letters without a compile error.
        for (auto& c : manager->uiProgressList) out += "PCN"[static_cast<int>(c->currentState)];
        return out;
    }
    std::vector<int> Range(int from) const {
        return {from, from + 1, from + 2, from + 3, from + 4, from + 5};
    }
    // A missing object counts as inactive, so optional parts of a card can be queried without a
    // separate check.
    static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    static bool Turning(const UILevelProgress& card) {
        // The w of a rotation is the cosine of half its angle, so 0.999 allows roughly 5 degrees.
        // The absolute value is needed because a full turn may end at w = -1, which is the same
        // orientation as 1.
        return std::abs(card.childRect->localRotation().w) < 0.999f;
    }

    GameObject* canvas = nullptr;
    GameObject* root = nullptr;
    LevelProgressManager* manager = nullptr;
};

TEST_F(StageBarTest, ShowsTheStageOfTheLastTurnOverWithLiveStates) {
    struct Case {
        const char* what;
        int level, prev;
        std::vector<int> shown;
        const char* states;
    };
    // Two rows show six passed cards for different reasons. A saved progress of 37 lies past the
    // table and falls back to its last stage, 25 to 30, all below level 40. Level 13 still shows 7
    // to 12, all behind the player.
    const std::vector<Case> cases = {
        {"level 1, fresh profile", 1, 1, Range(1), "CNNNNN"},
        {"level 9 after the turn-over at 7", 9, 7, Range(7), "PPCNNN"},
        {"level 27 after the turn-over at 25", 27, 25, Range(25), "PPCNNN"},
        {"level 40, beyond the 30 rows", 40, 37, Range(25), "PPPPPP"},
        {"level 13 before its turn-over", 13, 7, Range(7), "PPPPPP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is true in every case, which keeps the bar on its saved stage through the fade,
        // even at level 13 where a new stage begins.
        SetPlayer(c.level, c.prev, true);
        ShowPanel();
        FadeIn();
        EXPECT_EQ(Levels(), c.shown);
        EXPECT_EQ(States(), std::string(c.states));
        EXPECT_EQ(Profile::Instance().PrevLevelProgress(), c.prev) << "no turn-over";
        for (auto& card : manager->uiProgressList) {
            EXPECT_EQ(card->levelText->text, std::to_string(card->level));
            EXPECT_FALSE(Turning(*card));
        }
    }
}

TEST_F(StageBarTest, CardLooksFollowKindAndState) {
    // Stage 1 of the table: 1-4 normal, 5 boss, 6 bonus; the player is at level 3.
    SetPlayer(3, 1, false);
    ShowPanel();
    auto& cards = manager->uiProgressList;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE("card " + std::to_string(i + 1));
        UILevelProgress& c = *cards[i];
        // The index starts at 0, so level 5 is card 4 and level 6 is card 5; likewise the player's
        // level 3 is card 2.
        const bool boss = i == 4, bonus = i == 5;
        EXPECT_EQ(Active(c.normalGroup.mainGroup), !boss && !bonus);
        EXPECT_EQ(Active(c.bossGroup.mainGroup), boss);
        EXPECT_EQ(Active(c.bonusGroup.mainGroup), bonus);
        EXPECT_EQ(Active(c.GetGroup().selection), i == 2);
        EXPECT_EQ(Active(c.GetGroup().passedGo), i < 2);
        EXPECT_EQ(c.levelText->color, i < 2 ? c.levelPassedColor : c.levelColor);
        EXPECT_FLOAT_EQ(c.childRect->sizeDelta().x, boss ? 160.0f : 120.0f) << "a boss card is 40 wider";
        // The first card has no border object at all, so the loop must move on before the lines
        // below dereference it.
        if (i == 0) {
            EXPECT_FALSE(c.GetGroup().passedBorder) << "nothing leads into the first card";
            continue;
        }
        // The border belongs to the card it leads into and lights up once that card is passed. At
        // level 3 that is only the second card, as the first has none.
        EXPECT_EQ(Active(c.GetGroup().passedBorder), i < 2);
        auto* border = static_cast<RectTransform*>(c.GetGroup().passedBorder->transform());
        EXPECT_FLOAT_EQ(border->sizeDelta().x, i == 5 ? 25.0f : 35.0f) << "the card after the boss";
        EXPECT_FLOAT_EQ(border->sizeDelta().y, 14.0f);
    }
}

TEST_F(StageBarTest, TurnsOverOnceAtTheFirstLevelOfANewStage) {
    // Level 7 opens the second stage while the profile still points at stage 1 and the flag is
    // clear, the combination that sets off a turn-over.
    SetPlayer(7, 1, false);
    ShowPanel();
    EXPECT_EQ(Levels(), Range(1)) << "before the fade: the old stage";
    // The old stage covers levels 1 to 6, all below 7, so no card is marked as current until the
    // turn-over.
    EXPECT_EQ(States(), "PPPPPP");

    FadeIn();
    EXPECT_EQ(Levels(), Range(7));
    EXPECT_EQ(States(), "CNNNNN");
    for (auto& card : manager->uiProgressList)
        EXPECT_FLOAT_EQ(card->childRect->sizeDelta().x, card->levelType == LevelType::Boss ? 160.0f : 120.0f)
            << "card " << card->level << ": the width of its own kind after the turn-over";
    // Saving the new start and setting the flag is what stops the flip from repeating when the
    // panel is shown again below.
    EXPECT_EQ(Profile::Instance().PrevLevelProgress(), 7);
    EXPECT_TRUE(Profile::Instance().LoadedNewLevelStage());
    // Half a second is the middle of the one-second turn, where the cards are farthest from rest.
    // The next wait brings the total to 1.1 s, just past its end.
    RunFor(0.5);
    for (auto& card : manager->uiProgressList) EXPECT_TRUE(Turning(*card)) << "every card flips";
    RunFor(0.6);
    for (auto& card : manager->uiProgressList) EXPECT_FALSE(Turning(*card)) << "a full turn in 1 s";

    // The home screen again at level 7: the new stage at once, no second flip.
    ShowPanel();
    // This is a new panel instance, so the stage it shows before its fade can only come from the
    // saved progress.
    EXPECT_EQ(Levels(), Range(7));
    FadeIn();
    RunFor(0.5);
    EXPECT_EQ(Levels(), Range(7));
    // Checked at the same 0.5 s mark at which the first showing was in mid-flip.
    for (auto& card : manager->uiProgressList) EXPECT_FALSE(Turning(*card));
}

TEST_F(StageBarTest, TheGameplaySceneTurnsOverWhenTheHomeScreenHasFadedIn) {
    SetPlayer(7, 1, false);
    SceneManager::LoadScene("Gameplay");
    // Assigned to the fixture's field so that the level and state helpers read the scene's own
    // bar. No panel is created by the test here.
    manager = world->FindObjectOfType<LevelProgressManager>();
    ASSERT_NE(manager, nullptr) << "the home screen carries the stage bar";
    EXPECT_EQ(Levels(), Range(1));
    // The scene runs its own fade, so the test waits for the saved progress to change instead of
    // listening to the fade. The limit is 600 frames, or 10 s.
    ASSERT_TRUE(RunUntil([] { return Profile::Instance().PrevLevelProgress() == 7; }, 600));
    EXPECT_EQ(Levels(), Range(7));
    EXPECT_EQ(States(), "CNNNNN");
    EXPECT_TRUE(Profile::Instance().LoadedNewLevelStage());
}

TEST_F(StageBarTest, StageRowsClampIntoTheTable) {
    SetPlayer(1, 1, true);
    ShowPanel();
    struct Case {
        int level, first, count;
    };
    // Stages are blocks of six, so 6 still belongs to the one starting at 1 and 7 starts the next.
    // Levels outside the table go to the nearest stage: -3 to the first, 31 and 1000 to the one
    // starting at 25.
    for (Case c : std::vector<Case>{
             {-3, 1, 6}, {1, 1, 6}, {6, 1, 6}, {7, 7, 6}, {30, 25, 6}, {31, 25, 6}, {1000, 25, 6}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        auto rows = manager->GetListData(c.level);
        ASSERT_EQ(static_cast<int>(rows.size()), c.count);
        EXPECT_EQ(rows.front().levelID, c.first);
        EXPECT_EQ(rows.back().levelID, c.first + c.count - 1);
    }
    // A table that ends inside a stage: that stage is cut short.
    auto& rows = DataManager::Instance()->levelDatas;
    // The table belongs to the shared DataManager and is changed through a reference, so a full
    // copy is kept and written back before the test ends.
    const auto all = rows;
    rows.resize(28);
    // With 28 rows the stage that starts at 25 has only levels 25 to 28 left. Level 99 is clamped
    // into that same short stage.
    EXPECT_EQ(manager->GetListData(27).size(), 4u);
    EXPECT_EQ(manager->GetListData(99).back().levelID, 28);
    rows = all;
    // 12 is the last level of its block and 13 the first of the next, the two sides of a stage
    // boundary.
    EXPECT_EQ(LevelProgressManager::GetProgressStartLevel(12), 7);
    EXPECT_EQ(LevelProgressManager::GetProgressStartLevel(13), 13);
}

}  // namespace
