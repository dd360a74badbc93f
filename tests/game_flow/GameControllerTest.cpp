/*
 * Drives the game controller through the Gameplay scene: the covered build of a level, the menu,
 * the start of a round, retry and next level, pausing and the hand-over to battle. Each test loads
 * the scene itself, because the profile, the review service or the developer keys may have to be
 * set first. The controller is looked up through its static instance, and a reload replaces it, so
 * pointers to it do not outlive one. The last tests enter a battle with and without an army to
 * check the native-ad panel.
 */
#include <fstream>
#include <iterator>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BattleManager.h"
#include "game/data/Profile.h"
#include "game/devtools/DeveloperKeys.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/battle/Unit.h"
#include "game/hole/Hole.h"
#include "game/level/Level.h"
#include "services/AppReviewManager.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace engine;

namespace {

// The real gameplay scene on the shipped content.
class GameControllerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    void LoadGameplay() {
        SceneManager::LoadScene("Gameplay");
        ASSERT_NE(GameController::Instance(), nullptr);
    }
    GameState State() { return GameController::Instance()->CurrentState(); }
    // A reload goes through the loading screen: up to 10 s of opening, the fill and 3.5 s.
    void ReloadDone() {
        // The reference turns false once the old controller is destroyed. Without it the wait
        // would end at once, as Instance() still returns the old one when the reload begins.
        Ref<GameController> old(GameController::Instance());
        ASSERT_TRUE(RunUntil([&] { return GameController::Instance() && !old; }, 60 * 20));
    }
};

// The level has to exist before any frame has run, while the cover still hides it. The cover then
// needs 0.2 s + 1 s = 1.2 s, so the state is checked on both sides of that: Prepare at 1.0 s, Menu
// at 1.4 s, with the completion event raised exactly once.
TEST_F(GameControllerTest, PrepareBuildsTheLevelUnderTheCoverThenFadesIntoTheMenu) {
    LoadGameplay();
    auto* gc = GameController::Instance();
    EXPECT_EQ(State(), GameState::Prepare);
    ASSERT_NE(gc->Level(), nullptr) << "the level is built at once, under the cover";
    EXPECT_EQ(gc->Level()->gameObject()->name, "Level01");
    EXPECT_GT(gc->Level()->ItemCount(), 0);
    auto* cover = world->Find("FadeCover");
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->activeSelf());

    int fades = 0;
    GamePrepare::OnFadeCompleted.Add([&] { ++fades; });
    RunFor(1.0);
    EXPECT_EQ(State(), GameState::Prepare) << "0.2 s wait plus a 1 s fade";
    RunFor(0.4);
    EXPECT_EQ(State(), GameState::Menu);
    EXPECT_EQ(fades, 1);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(log.Contains("GameController change state: Menu"));
    EXPECT_TRUE(world->Find("SwipeTutorial") != nullptr) << "level 1 shows the steering hint";
}

// The button is added by the test, so the tap is known to hit a UI element with a listener of its
// own. The click count proves that the tap arrived; without it, staying in the menu could just
// mean that the tap was lost.
TEST_F(GameControllerTest, ATapOnTheMapStartsTheRoundATapOnAButtonDoesNot) {
    LoadGameplay();
    RunUntil([&] { return State() == GameState::Menu; }, 200);
    ASSERT_EQ(State(), GameState::Menu);

    // A button on the home screen's canvas, in the top-left corner.
    auto* canvas = world->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    GameObject* button = Prefab::InstantiateJson(Json::parse(R"({"name": "TestButton",
        "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [300, 300]},
        "components": [{"$type": "Image", "sprite": "white"}, {"type": "Button"}]})"),
                                                 canvas->transform());
    int clicks = 0;
    button->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Click({40, 960 - 40});  // screen pixels, origin bottom-left: inside the button
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(State(), GameState::Menu) << "a tap on the UI does not start the round";

    // The home screen's entry animation ignores taps until it ends.
    ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
    // Same kind of tap, but at a point away from the button, so it reaches the map.
    Click({270, 500});
    EXPECT_EQ(State(), GameState::Hole);
    EXPECT_TRUE(log.Contains("GameController change state: Hole"));
    EXPECT_FALSE(world->Find("SwipeTutorial")) << "the hint hides when the round starts";
}

// Counts review requests in place of a store.
class CountingReview : public AppReviewBase {
    ENGINE_COMPONENT(CountingReview)
public:
    int requests = 0;
    void RequestReview() override { ++requests; }
};

// Prepare asks while the scene loads, so the count and the service have to be in place before
// LoadGameplay(), and the result can be read right after it. The starts in between, such as 2, 4
// and 10, have to give no request.
TEST_F(GameControllerTest, PrepareAsksForAReviewOnTheThirdSixthAndNinthStart) {
    for (int opens : {2, 3, 4, 6, 9, 10}) {
        Profile::Instance().SetOpenCount(opens);
        auto* review = Create("Review")->AddComponent<CountingReview>();
        // LoadGameplay() replaces the scene, which would otherwise take this object with it before
        // the count is read.
        DontDestroyOnLoad(review->gameObject());  // a store plug-in lives for the whole run
        AppReviewManager::Instance()->appReview = review;
        LoadGameplay();
        EXPECT_EQ(review->requests, opens == 3 || opens == 6 || opens == 9 ? 1 : 0) << "start " << opens;
        Destroy(review->gameObject());
        // Lets the destruction take effect before the next pass creates its own counter.
        RunFrames(1);
    }
}

// The two numbers vary separately: profile level 2 with level 7 is still true, so the answer there
// comes from the argument and not from the stored progress. Of the levels tried, 7 and 13 give
// true, while 1, 6 and 8 give false.
TEST_F(GameControllerTest, IsDefeatBossBefore) {
    struct Case {
        int profileLevel, level;
        bool expected;
    };
    for (Case c : {Case{7, 7, true}, Case{1, 1, false}, Case{6, 6, false}, Case{13, 13, true}, Case{2, 7, true}, Case{8, 8, false}}) {
        Profile::Instance().SetLevel(c.profileLevel);
        EXPECT_EQ(GameController::IsDefeatBossBefore(c.level), c.expected) << c.profileLevel << "/" << c.level;
    }
}

// Both ways reload the scene and differ in what they do to the profile. Retry runs first, with
// upgrades above 1, to show that they survive it; next level then puts size, time and XP back to 1
// and the count of losses to 0.
TEST_F(GameControllerTest, NextLevelAdvancesAndResetsUpgradesRetryKeepsThem) {
    LoadGameplay();
    auto& p = Profile::Instance();
    p.SetSizeLevel(3);
    p.SetTimeLevel(2);
    p.SetXpLevel(4);
    p.SetNumberLevelLost(2);
    GameController::Instance()->RetryLevel();
    ReloadDone();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.SizeLevel(), 3);
    EXPECT_EQ(p.XpLevel(), 4);
    ASSERT_NE(GameController::Instance(), nullptr) << "the scene came back";

    int raised = 0;
    GameController::OnNextLevel.Add([&] { ++raised; });
    GameController::Instance()->NextLevel();
    // Already on disk, before the next level has loaded: a kill now keeps the win.
    std::ifstream stored(dataDir / "prefs.json");
    // Read before another frame runs, so only a save made inside NextLevel() itself can be found
    // here.
    const std::string text((std::istreambuf_iterator<char>(stored)), {});
    // The profile is stored as JSON text inside a JSON string, so its quotes carry backslashes in
    // the file. The quote before Level keeps SizeLevel from matching, and the comma after the 2
    // keeps 20 from matching.
    EXPECT_NE(text.find("\\\"Level\\\":2,"), std::string::npos) << text.substr(0, 200);
    ReloadDone();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(p.Level(), 2);
    EXPECT_EQ(p.SizeLevel(), 1);
    EXPECT_EQ(p.TimeLevel(), 1);
    EXPECT_EQ(p.XpLevel(), 1);
    EXPECT_EQ(p.NumberLevelLost(), 0);
    ASSERT_NE(GameController::Instance(), nullptr);
    EXPECT_EQ(GameController::Instance()->Level()->gameObject()->name, "Level02");
}

// Two pickups of 5 have to add up to 10, not overwrite each other.
TEST_F(GameControllerTest, BonusCoinsAddUpAndPauseHoldsScaledTime) {
    LoadGameplay();
    auto* gc = GameController::Instance();
    gc->CollectCoinInLevelBonus(5);
    gc->CollectCoinInLevelBonus(5);
    EXPECT_EQ(gc->BonusCoinText(), "10");
    gc->PauseGame(true);
    // Kept as a double and compared exactly: while paused the clock must not move at all. After
    // the pause, 0.4 of the 0.5 s is enough to show that it runs again.
    double t = Time::timeAsDouble();
    RunFor(0.5);
    EXPECT_EQ(Time::timeAsDouble(), t);
    gc->PauseGame(false);
    RunFor(0.5);
    EXPECT_GT(Time::timeAsDouble(), t + 0.4);
}

// The key is held for one frame and then released. The state is read after two frames, well before
// the hand-over moves on to the battle.
TEST_F(GameControllerTest, PShortcutRequestsTheBattleHandOver) {
    DeveloperKeys::Install(*world);
    LoadGameplay();
    RunUntil([&] { return State() == GameState::Menu; }, 200);
    Input::InjectKey(KeyCode::P, true);
    RunFrames(1);
    Input::InjectKey(KeyCode::P, false);
    RunFrames(1);
    EXPECT_EQ(State(), GameState::BetwenningHoleAndBattle);
}

}  // namespace

namespace {

// The battle screen's native-ad panel goes with a battle that starts with an army.
class NativePanelTest : public GameControllerTest {
protected:
    // Looked up afresh on each call, and null if the child is missing, so tests check for that
    // before reading its state. The parent panel itself has to be in the scene.
    GameObject* Panel() {
        Transform* t = world->Find("NativeBattlePanel")->transform()->Find("NativeX");
        return t ? t->gameObject() : nullptr;
    }
    // Jumps from the menu straight to the battle, skipping the round. The army is whatever the
    // hole holds, so one soldier put into its list is enough, and leaving the list alone gives the
    // empty case.
    void EnterBattle(bool withArmy) {
        LoadGameplay();
        // Longer than the 1.2 s the cover takes, so the menu has been reached.
        RunFor(1.5);
        auto* gc = GameController::Instance();
        ASSERT_EQ(State(), GameState::Menu);
        if (withArmy) {
            ASSERT_FALSE(gc->Level()->Armies.empty());
            gc->Hole->collectedItems.push_back(gc->Level()->Armies.front().get());
        }
        gc->ChangeState(GameState::Battle);
        // The panel comes with the fight, after the battle's introduction.
        ASSERT_TRUE(RunUntil([] { return BattleManager::Instance() && BattleManager::Instance()->IsStarted(); }, 900));
        RunFrames(1);
    }
};

// The fight is left to run to its own end, within 6000 frames. One more second gives the panel
// time to fade before it has to be inactive.
TEST_F(NativePanelTest, HiddenUntilABattleThatStartsWithAnArmy) {
    EnterBattle(true);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_TRUE(Panel()->activeSelf());
    ASSERT_TRUE(RunUntil([] { return BattleManager::Instance()->IsEnd(); }, 6000)) << "one soldier against the arena";
    RunFor(1);
    EXPECT_FALSE(Panel()->activeSelf()) << "faded out when the battle ends";
}

// The battle still has to count as started with nobody in it, or EnterBattle() would fail; only
// the panel stays away.
TEST_F(NativePanelTest, AnEmptyArmyShowsNoNativeAd) {
    EnterBattle(false);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(Panel()->activeSelf());
}

}  // namespace
