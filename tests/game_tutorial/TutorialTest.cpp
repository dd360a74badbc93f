// The tutorial base, the swipe hand and the manager's choice on the home screen.
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleUI.h"
#include "game/tutorial/SwipeTutorial.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "game/tutorial/TutorialSwipe.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Animations/UIMoveAnimation.h"

using namespace engine;

namespace {

// A tutorial with its flag in a field, writing down what ran in order.
class ScriptedTutorial : public Tutorial {
    ENGINE_COMPONENT(ScriptedTutorial)
public:
    // Takes the place of the saved profile flag, so a test can set or clear it directly without a
    // call being logged.
    bool complete = false;
    std::vector<std::string> calls;
    // Counted apart from the log, so the table test can reset and compare it for each row.
    int starts = 0;

    bool IsComplete() const override { return complete; }
    // The setter logs itself, so the moment the flag is saved can be placed among the hooks and
    // events.
    void SetIsComplete(bool value) override {
        complete = value;
        calls.push_back(value ? "flag on" : "flag off");
    }
    void OnStart() override {
        ++starts;
        calls.push_back("OnStart");
    }
    // Notes the flag's value as the hook sees it, which shows whether the hook ran before or after
    // the flag was saved.
    void OnComplete() override {
        calls.push_back(std::string("OnComplete, flag ") + (complete ? "on" : "off"));
    }
};

using Calls = std::vector<std::string>;

// The base tests need only an empty world: no scene, no bootstrap and no profile.
class TutorialBaseTest : public testing_support::WorldTest {};

TEST_F(TutorialBaseTest, StartsOnlyWhileIncompleteAndCompletesInOrder) {
    auto* tut = Create("Tutorial")->AddComponent<ScriptedTutorial>();
    // The listeners write to the same log as the overridden hooks, so a single comparison covers
    // the order of both.
    tut->onStart.AddListener([tut] { tut->calls.push_back("onStart"); });
    tut->onComplete.AddListener([tut] { tut->calls.push_back("onComplete"); });

    EXPECT_TRUE(tut->TryStartTutorial());
    EXPECT_EQ(tut->calls, (Calls{"OnStart", "onStart"}));

    tut->calls.clear();
    tut->CompleteTutorial();
    // The hook still sees the tutorial as incomplete, then the flag is saved, and listeners hear
    // of it last, when the flag is already on.
    EXPECT_EQ(tut->calls, (Calls{"OnComplete, flag off", "flag on", "onComplete"}));

    tut->calls.clear();
    EXPECT_FALSE(tut->TryStartTutorial()) << "a completed tutorial does not start again";
    EXPECT_TRUE(tut->calls.empty()) << "and runs no hook";

    // The field is cleared directly, because the setter would add a line to the log.
    tut->complete = false;
    tut->SaveDataTutorialComplete();
    EXPECT_EQ(tut->calls, (Calls{"flag on"})) << "only the flag";
}

// ---------------------------------------------------------------------------- swipe hand
TEST_F(TutorialBaseTest, HandTracesAFigureOfEightAfterEveryFrame) {
    struct Case {
        float t, x, y;
    };
    const float k = 200 * std::sqrt(0.5f) / 1.5f;  // cos 45 / (1 + sin² 45)
    // The curve is x = r cos t / (1 + sin² t), with y the same times sin t. For r = 200 and t = 45
    // that gives about 94.28 and 66.67. The other diagonals differ only in sign, and 405 has to
    // match 45 because the angle wraps around.
    for (Case c : {Case{0, 200, 0}, Case{45, k, 200 * 0.5f / 1.5f}, Case{90, 0, 0},
                   Case{135, -k, -200 * 0.5f / 1.5f}, Case{180, -200, 0}, Case{225, -k, 200 * 0.5f / 1.5f},
                   Case{315, k, -200 * 0.5f / 1.5f}, Case{405, k, 200 * 0.5f / 1.5f}}) {
        Vector2 p = SwipeTutorial::FigureEight(c.t, 200);
        EXPECT_NEAR(p.x, c.x, 1e-3f) << "t = " << c.t;
        EXPECT_NEAR(p.y, c.y, 1e-3f) << "t = " << c.t;
    }

    // The component drives its own rectangle, since its hand refers to the object it sits on. It
    // starts at 45 degrees, where neither coordinate is 0, so a hand that was never placed would
    // show.
    GameObject* canvas = Prefab::InstantiateJson(Json::parse(R"({"name": "Canvas", "rect": {},
        "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}],
        "children": [{"name": "Hand", "rect": {"sizeDelta": [170, 170]},
                      "components": [{"type": "SwipeTutorial", "hand": "Hand", "t": 45}]}]})"));
    auto* swipe = canvas->transform()->Find("Hand")->gameObject()->GetComponent<SwipeTutorial>();
    ASSERT_NE(swipe, nullptr);
    // The JSON sets neither radius nor speed, so these are the component's own defaults.
    EXPECT_FLOAT_EQ(swipe->Radius, 200);
    EXPECT_FLOAT_EQ(swipe->speed, 10);
    RunFrames(1);
    // Taken right after the frame, so it is the step by which that frame moved the angle.
    const float dt = Time::deltaTime();
    ASSERT_GT(dt, 0);
    Vector2 p = swipe->hand->anchoredPosition();
    EXPECT_NEAR(p.x, k, 1e-3f) << "placed at t before t moves on";
    EXPECT_NEAR(p.y, 200 * 0.5f / 1.5f, 1e-3f);
    // The position is still that of 45 degrees, while the angle has already moved on by one
    // frame's step.
    EXPECT_NEAR(swipe->t, 45 + 10 * dt, 1e-4f);

    RunFor(2);
    // Two seconds at 10 degrees each bring the angle to about 65, plus the step of the first
    // frame. The margin allows for RunFor ending on a whole frame.
    EXPECT_NEAR(swipe->t, 45 + 10 * (2 + dt), 0.05f) << "10 degrees per second";
    // The hand lags the angle by one step, so that step is taken off before the point is worked
    // out.
    Vector2 expected = SwipeTutorial::FigureEight(swipe->t - swipe->speed * dt, 200);
    EXPECT_NEAR(swipe->hand->anchoredPosition().x, expected.x, 1e-3f);
    EXPECT_NEAR(swipe->hand->anchoredPosition().y, expected.y, 1e-3f);
}

// ---------------------------------------------------------------------------- gameplay scene
// The shipped gameplay scene with a tutorial manager added in code.
class GameplayTutorialTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    GameController* Controller() { return GameController::Instance(); }
    GameState State() { return Controller()->CurrentState(); }
    // Leaves the game in the Prepare state, before the menu is entered, so a test can still add or
    // remove a tutorial manager.
    void LoadGameplay() {
        SceneManager::LoadScene("Gameplay");
        ASSERT_NE(Controller(), nullptr);
        ASSERT_EQ(State(), GameState::Prepare);
    }
    // The scene's manager; until the scene carries one, the same objects built here.
    TutorialManager* SceneManager() {
        // An existing manager is used as it is: a second one would not become the instance.
        if (TutorialManager* m = TutorialManager::Instance()) return m;
        // The part after the colon picks the component on the object the path names, here the
        // swipe tutorial beside the manager.
        GameObject* root = Prefab::InstantiateJson(Json::parse(R"({"name": "Root", "children": [
            {"name": "TutorialManager",
             "components": [{"type": "TutorialSwipe"},
                            {"type": "TutorialManager", "swipeTutorial": "TutorialManager:TutorialSwipe"}]}]})"));
        auto* manager =
            root->transform()->Find("TutorialManager")->gameObject()->GetComponent<TutorialManager>();
        EXPECT_NE(manager, nullptr);
        EXPECT_EQ(TutorialManager::Instance(), manager);
        return manager;
    }
    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
    // 'S' shown, 'H' hidden, '~' between.
    static char MoveState(const UIMoveAnimation* a) {
        // A missing animation gives its own mark, so the comparison fails with a readable letter
        // instead of a crash.
        if (!a) return '?';
        // Both start as true and each element can only rule one out, so 'S' or 'H' means that
        // every element is in place. With one element at each end both are false and the result is
        // '~'. A list without elements reads as 'S'.
        bool shown = true, hidden = true;
        for (size_t i = 0; i < a->elements.size(); ++i) {
            Vector2 p = a->elements[i]->anchoredPosition();
            shown &= Near(p.x, a->showPositions[i].x) && Near(p.y, a->showPositions[i].y);
            hidden &= Near(p.x, a->hidePositions[i].x) && Near(p.y, a->hidePositions[i].y);
        }
        return shown ? 'S' : hidden ? 'H' : '~';
    }
    // Bottom bar and left column after the layout had time to settle.
    std::string Settled() {
        // The slides have to be over before the positions are compared, or a panel on its way
        // would read as '~'.
        RunFor(2.5);
        UIAnimationsController* ui = Controller()->UIAnimationsController.get();
        // The braces build a string of two characters, bottom bar first. "SH" therefore means the
        // bar is in view and the left column is not.
        return {MoveState(ui->bottomAnimation.get()), MoveState(ui->leftAnimation.get())};
    }
};

// Goes through the whole first level: the menu stays hidden, the round has no time limit, and only
// moving on to level 2 completes the tutorial.
TEST_F(GameplayTutorialTest, FirstLevelRoundHasNoClockAndTheNextLevelCompletesTheSwipeTutorial) {
    LoadGameplay();
    // The manager has to exist before the wait for the menu, because entering the menu is what
    // starts the tutorial.
    TutorialManager* manager = SceneManager();
    ASSERT_TRUE(dynamic_cast<TutorialSwipe*>(manager->swipeTutorial.get()));
    int completions = 0;
    manager->swipeTutorial->onComplete.AddListener([&] { ++completions; });
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::Menu; }, 200));

    ::Hole* hole = Controller()->Hole.get();
    ASSERT_NE(hole, nullptr);
    // The largest 32-bit integer serves as a time that does not run out. Floats of that size lie
    // 128 apart, so taking off one frame's time would not even change the value.
    EXPECT_EQ(hole->currentTime, static_cast<float>(2147483647));
    ASSERT_TRUE(hole->holeUI && hole->holeUI->timeCanvas);
    EXPECT_EQ(hole->holeUI->timeCanvas->alpha, 0) << "the time panel is hidden";
    // Only the clock: the XP bar shares the hole's canvas and stays in view.
    for (auto* group = hole->holeUI->fillXpImage->transform(); group; group = group->parent())
        if (auto* fade = group->GetComponent<engine::CanvasGroup>()) {
            // The loop climbs through all parents of the bar, because a group faded to 0 at any
            // level above would hide it as well.
            EXPECT_GT(fade->alpha, 0) << group->gameObject()->name;
        }
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering) << "the menu does not enter";
    EXPECT_EQ(Settled(), "HH") << "the home UI stays hidden as for the settings";
    EXPECT_NE(world->Find("SwipeTutorial"), nullptr) << "the steering hint shows";
    // The running tutorial is the one listener, waiting for the level to be finished.
    EXPECT_EQ(GameController::OnNextLevel.Count(), 1u);

    // A press on the open playfield leaves the menu and starts the round.
    Click({270, 500});
    ASSERT_EQ(State(), GameState::Hole);
    RunFor(10);
    EXPECT_EQ(State(), GameState::Hole) << "the round does not run out";
    EXPECT_FALSE(hole->IsOutOfTime());
    EXPECT_GT(hole->currentTime, 2.0e9f);

    EXPECT_FALSE(Profile::Instance().IsSwipeTutorialComplete());
    // Completion happens inside this call: the flag, the event and the unsubscribing are all
    // checked before another frame runs.
    Controller()->NextLevel();
    EXPECT_TRUE(Profile::Instance().IsSwipeTutorialComplete());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(GameController::OnNextLevel.Count(), 0u) << "it unsubscribes on completion";
    // Gives the change of level a moment, after which a controller has to be there again and the
    // profile stands at level 2.
    RunFrames(2);
    ASSERT_NE(Controller(), nullptr);
    EXPECT_EQ(Profile::Instance().Level(), 2);
}

// The event is static and outlives the scene, so a tutorial destroyed with its scene has to take
// its listener off, or the next level would call into a dead object.
TEST_F(GameplayTutorialTest, RetryingTheFirstLevelLeavesNoListenerAndNoCompletion) {
    LoadGameplay();
    // The reference turns false when the tutorial is destroyed, which the test uses further down.
    Ref<Tutorial> swipe = SceneManager()->swipeTutorial;
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::Menu; }, 200));
    ASSERT_EQ(GameController::OnNextLevel.Count(), 1u);
    Ref<GameController> old(Controller());
    Controller()->RetryLevel();
    // Waits until the old controller is gone and a new one is there. Checking only for a
    // controller would pass at once, with the old scene still up.
    ASSERT_TRUE(RunUntil([&] { return Controller() && !old; }, 60 * 20)) << "through the loading screen";
    ASSERT_EQ(State(), GameState::Prepare) << "the new scene's menu is not entered yet";
    EXPECT_FALSE(swipe) << "the tutorial went with its scene";
    EXPECT_EQ(GameController::OnNextLevel.Count(), 0u);
    EXPECT_FALSE(Profile::Instance().IsSwipeTutorialComplete());
}

// Calls the manager's choice directly for a table of levels and losses, with scripted tutorials in
// place of the real ones, and compares what started, what was offered and what the home screen
// shows.
TEST_F(GameplayTutorialTest, HomeScreenChoiceByLevelAndLosses) {
    LoadGameplay();
    // The scene's own way into the menu is over before the scripted tutorials go in, so it cannot
    // add to their start counts.
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::Menu; }, 200));

    TutorialManager* manager = SceneManager();
    auto* swipe = Create("Swipe")->AddComponent<ScriptedTutorial>();
    auto* holeUpgrade = Create("HoleUpgrade")->AddComponent<ScriptedTutorial>();
    auto* outOfMoney = Create("OutOfMoney")->AddComponent<ScriptedTutorial>();
    // From here on the manager can only start the three scripted tutorials, whose start counts are
    // compared for each row.
    manager->swipeTutorial = swipe;
    manager->holeUpgradeTutorial = holeUpgrade;
    manager->upgradeOutOfMoneyTutorial = outOfMoney;
    Create("Second")->AddComponent<TutorialManager>();
    EXPECT_EQ(TutorialManager::Instance(), manager) << "the first manager created stays";

    struct Case {
        int level, lost;
        bool claimedFreeSkin;
        ScriptedTutorial* started;  // null: none
        bool powersOffered;
        const char* layout;  // "M" full menu, "B" bottom bar only, "H" nothing shown
    };
    // Above level 5 an odd number of losses starts the out-of-money tutorial and an even one other
    // than 0 offers the powers: 1 and 3 against 2 and 4. Level 5 offers them without a loss. From
    // level 4 on, an unclaimed free skin cuts the home screen down to the bottom bar, as for level
    // 9 with 4 losses.
    const Case cases[] = {
        {1, 0, true, swipe, false, "H"},      {2, 0, true, holeUpgrade, false, "B"},
        {3, 0, true, nullptr, false, "B"},    {4, 0, false, outOfMoney, false, "B"},
        {4, 0, true, outOfMoney, false, "M"}, {5, 0, true, nullptr, true, "M"},
        {6, 0, true, nullptr, false, "M"},    {6, 1, false, outOfMoney, false, "B"},
        {6, 2, true, nullptr, true, "M"},     {6, 3, true, outOfMoney, false, "M"},
        {9, 4, false, nullptr, true, "B"},
    };
    UIAnimationsController* ui = Controller()->UIAnimationsController.get();
    Profile& profile = Profile::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", lost " + std::to_string(c.lost) +
                     (c.claimedFreeSkin ? ", free skin claimed" : ""));
        // Wipes what the row before left behind: the panels, the static entering flag and an open
        // powers popup. Without this a row could pass on its predecessor's result.
        ui->HideHomeUIForSetting();
        UIAnimationsController::IsMenuEntering = false;
        UIAdditionalPowersPopup::Dismiss();
        RunFor(1);
        ASSERT_EQ(Settled(), "HH");
        // The out-of-money tutorial is complete before a loss re-arms it.
        for (ScriptedTutorial* t : {swipe, holeUpgrade, outOfMoney}) {
            // Up to level 4 the flag is off and the tutorial can start directly. In the level 6
            // rows it is on, so a start after 1 or 3 losses proves that the manager cleared it
            // first.
            t->complete = t == outOfMoney && c.level > 4;
            t->starts = 0;
        }
        // The profile is filled in before the call below, which takes its decision from these
        // values.
        profile.SetLevel(c.level);
        profile.SetNumberLevelLost(c.lost);
        profile.SetClaimedFreeSkin(c.claimedFreeSkin);

        manager->CheckTutorialEnter(ui);
        // Has to be read right after the call, because the flag drops again once the menu has
        // finished entering.
        const bool entering = UIAnimationsController::IsMenuEntering;
        for (ScriptedTutorial* t : {swipe, holeUpgrade, outOfMoney})
            EXPECT_EQ(t->starts, t == c.started ? 1 : 0) << t->gameObject()->name;
        EXPECT_EQ(static_cast<bool>(UIAdditionalPowersPopup::Instance), c.powersOffered);
        const std::string settled = Settled();
        // The full menu counts only if it came in through the entering animation. Panels in view
        // without it give "?SS", and any other unexpected mix is printed the same way.
        const std::string layout = entering && settled == "SS" ? "M"
                                   : settled == "SH"           ? "B"
                                   : settled == "HH"           ? "H"
                                                               : "?" + settled;
        EXPECT_EQ(layout, c.layout);
    }
}

TEST_F(GameplayTutorialTest, MenuWithoutAManagerStillEntersInFull) {
    // With a manager, level 2 would start the hole upgrade tutorial and show the bottom bar only.
    // The full menu below is therefore what happens without one.
    Profile::Instance().SetLevel(2);
    LoadGameplay();
    if (TutorialManager* m = TutorialManager::Instance()) Destroy(m->gameObject());
    // The destroyed object may live on until the frame ends, so a frame passes before the instance
    // is expected to be gone.
    RunFrames(1);
    ASSERT_EQ(TutorialManager::Instance(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return State() == GameState::Menu; }, 200));
    EXPECT_TRUE(UIAnimationsController::IsMenuEntering);
    // The entering flag has to fall by itself; only then are the resting places of the panels
    // compared.
    ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 600));
    EXPECT_EQ(Settled(), "SS");
}

}  // namespace
