// The home screen's groups entering and leaving, on the shipped prefab.
#include <cmath>

#include "HomeScreenTest.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIParticleEmitter.h"
#include "game/data/HoleSkinDataList.h"
#include "game/data/Profile.h"
#include "ui/Animations/UICanvasGroupFade.h"
#include "ui/Animations/UIMoveAnimation.h"
#include "ui/Animations/UIScaleAnimation.h"

using namespace engine;

namespace {

// Checks the home screen's UIAnimationsController, first on the screen alone and then through taps
// in the gameplay scene. Layout turns six groups into a string of S, H and ~ by comparing their
// live values with the shown and hidden ones; the tests call an operation on ctrl, let time run
// and compare that string. The static flag IsMenuEntering links both parts: EnterMenu sets it, the
// end or a cut of the sequence clears it, and the menu ignores taps while it is set.
class UIAnimationsControllerTest : public HomeScreenTest {
protected:
    // The margin absorbs rounding at the end of a tween: 0.995 still counts as 1, while 0.98
    // counts as in between.
    static bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }
    static char MoveState(const UIMoveAnimation& a) {
        // Both flags start true and an element can only clear them, so S or H means that every
        // element is in place and one straggler gives '~'. Shown is tested first, so an empty list
        // reads as S.
        bool shown = true, hidden = true;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            Vector2 p = a.elements[i]->anchoredPosition();
            shown &= Near(p.x, a.showPositions[i].x) && Near(p.y, a.showPositions[i].y);
            hidden &= Near(p.x, a.hidePositions[i].x) && Near(p.y, a.hidePositions[i].y);
        }
        return shown ? 'S' : hidden ? 'H' : '~';
    }
    static char ScaleState(const UIScaleAnimation& a) {
        bool shown = true, hidden = true;
        for (size_t i = 0; i < a.elements.size(); ++i) {
            // Only x is compared, against the element's own shown scale, which need not be 1.
            // Hidden is scale 0 for every element.
            float s = a.elements[i]->localScale().x;
            shown &= Near(s, a.showScales[i].x);
            hidden &= Near(s, 0);
        }
        return shown ? 'S' : hidden ? 'H' : '~';
    }
    static char FadeState(const UICanvasGroupFade& a) {
        // The first group stands for the whole fade. at(0) throws if the list is empty, so the
        // prefab has to supply at least one group.
        float alpha = a.canvasGroup.at(0)->alpha;
        return Near(alpha, 1) ? 'S' : Near(alpha, 0) ? 'H' : '~';
    }
    // bottom, left, right, level progress, coin-gem, settings: S shown, H hidden, ~ between.
    std::string Layout() const {
        // The braces build the string from single characters, which fixes the places: 0 bottom, 1
        // left, 2 right, 3 progress, 4 counters, 5 settings. The tests below index and cut the
        // string by these places, so a new group belongs at the end.
        return {MoveState(*ctrl->bottomAnimation),   MoveState(*ctrl->leftAnimation),
                MoveState(*ctrl->rightAnimation),    FadeState(*ctrl->levelProgress),
                ScaleState(*ctrl->coinGemAnimation), ScaleState(*ctrl->settingAnimation)};
    }
    void EnterMenuFully() {
        ctrl->EnterMenu();
        // This waits for the flag, not for the layout. The half second after it lets a group that
        // is still moving settle before the string is compared.
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 600));
        RunFor(0.5);
        ASSERT_EQ(Layout().substr(1), "SSSSS") << "the bottom bar stays hidden on a bonus level";
    }
};

TEST_F(UIAnimationsControllerTest, MenuEntryRunsBottomThenColumnsThenProgressAndEntersOnlyMeanwhile) {
    EXPECT_EQ(Layout(), "HHHHHH") << "everything starts hidden";
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering);

    // A value of -1 means not started yet; the times are seconds since EnterMenu.
    struct Starts {
        double bottom = -1, left = -1, right = -1, progress = -1, currency = -1, done = -1;
    } t;
    // Starts as true, so only the callback can turn it false. The flag is read inside the callback
    // because the order of clearing and raising can be seen only at that moment.
    bool enteringWhenDone = true;
    int completions = 0;
    ctrl->OnAllAnimationCompleted.Add([&] {
        ++completions;
        enteringWhenDone = UIAnimationsController::IsMenuEntering;
    });
    const double t0 = Time::time();
    ctrl->EnterMenu();
    EXPECT_TRUE(UIAnimationsController::IsMenuEntering);
    // Keeps the first time only: once at is zero or more, later frames leave it alone.
    auto mark = [&](double& at, bool started) {
        if (at < 0 && started) at = Time::time() - t0;
    };
    bool enteringThroughout = true;
    // The five-second limit ends the loop if the completion is never raised; the assertion after
    // it then fails.
    while (completions == 0 && Time::time() - t0 < 5) {
        RunFrames(1);
        const std::string l = Layout();
        // Any letter but H counts as started, so a group is noted on the first frame that finds it
        // off its hidden place.
        mark(t.bottom, l[0] != 'H');
        mark(t.left, l[1] != 'H');
        mark(t.right, l[2] != 'H');
        mark(t.progress, l[3] != 'H');
        // Needs both groups to have left their hidden state, so the time noted is that of the
        // later one.
        mark(t.currency, l[4] != 'H' && l[5] != 'H');
        // The frame that raises the completion has already cleared the flag, so it is kept out of
        // this check.
        if (completions == 0) enteringThroughout &= UIAnimationsController::IsMenuEntering;
    }
    t.done = Time::time() - t0;
    ASSERT_EQ(completions, 1);
    EXPECT_TRUE(enteringThroughout) << "true from EnterMenu until the sequence ends";
    EXPECT_FALSE(enteringWhenDone) << "cleared before OnAllAnimationCompleted is raised";
    EXPECT_TRUE(log.Contains("is level bonus: False"));

    EXPECT_LT(t.currency, 0.05) << "the counters and the settings button pop in at once";
    EXPECT_LT(t.bottom, 0.05);
    // A column may start only more than 0.5 s after the bar: with the bar noted at 0.02 s, the
    // left column must come later than 0.52 s.
    EXPECT_GT(t.left, t.bottom + 0.5) << "the columns wait for the whole bottom bar";
    EXPECT_NEAR(t.left, t.right, 0.02) << "both columns start together";
    EXPECT_GT(t.progress, t.left + 0.4) << "the level progress waits for the left column";
    EXPECT_GT(t.done, t.progress + 0.3);

    RunFor(0.5);
    EXPECT_EQ(Layout(), "SSSSSS");
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering);
    EXPECT_EQ(completions, 1);
}

TEST_F(UIAnimationsControllerTest, BonusLevelEntrySkipsTheBottomBar) {
    // The level kind is set before EnterMenu, which takes the bonus path on the strength of it.
    MakeLevel(/*bonus=*/true, /*gemBoy=*/false);
    ASSERT_TRUE(ctrl->isLevelBonus());
    ctrl->EnterMenu();
    RunFor(0.1);
    // After 0.1 s a '~' proves more than a start: the columns are under way and not yet in place,
    // while the bar has not moved.
    EXPECT_EQ(Layout().substr(0, 3), "H~~") << "the side columns start at once";
    ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 600));
    RunFor(0.5);
    EXPECT_EQ(Layout(), "HSSSSS");
    EXPECT_TRUE(log.Contains("is level bonus: True"));
}

TEST_F(UIAnimationsControllerTest, AnEntryCutShortStopsEnteringWhateverCutsIt) {
    int completions = 0;
    ctrl->OnAllAnimationCompleted.Add([&] { ++completions; });
    ctrl->EnterMenu();
    RunFor(0.3);
    // Cuts the entry 0.3 s in. The layout is read without running a frame, so EnterHole itself
    // must put the groups away and clear the flag.
    ctrl->EnterHole();
    EXPECT_EQ(Layout(), "HHHHHH") << "a normal level hides the counters too";
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering);
    // Gives a wait or tween that outlived the cut the time to show itself.
    RunFor(3);
    EXPECT_EQ(Layout(), "HHHHHH") << "nothing of the stopped sequence comes back";
    EXPECT_EQ(completions, 0);

    // The tutorials' partial layout never enters, so it must not inherit a cut entry's flag.
    ctrl->EnterMenu();
    RunFor(0.3);
    ctrl->ShowBottomOnly();
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering);

    ctrl->EnterMenu();
    RunFor(0.3);
    // The third way to cut an entry: the object that runs it is switched off instead of being told
    // to change layout.
    home->SetActive(false);
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering) << "a hidden controller's entry never ends";
    home->SetActive(true);

    ctrl->EnterMenu();
    // The count is still 0 after three cut entries, so reaching exactly 1 shows that only this
    // undisturbed one raised the event.
    ASSERT_TRUE(RunUntil([&] { return completions == 1; }, 600));
    EXPECT_FALSE(UIAnimationsController::IsMenuEntering);
}

TEST_F(UIAnimationsControllerTest, EnterHoleKeepsTheCounterTheRoundNeeds) {
    // On a normal level both counter objects stay active although their letter is H: they are
    // hidden by scale. On the other two the counter the round does not need is switched off and
    // the remaining one stays shown.
    struct Case {
        const char* name;
        bool bonus, gemBoy;
        bool coinActive, gemActive;
        char counters;
    } cases[] = {
        {"normal level", false, false, true, true, 'H'},
        {"gem carrier", false, true, false, true, 'S'},
        {"bonus level", true, false, true, false, 'S'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework calls SetUp once before the test and TearDown once after it, so this pair
        // in the middle stays balanced and gives each case a fresh screen.
        TearDown();
        SetUp();
        MakeLevel(c.bonus, c.gemBoy);
        EnterMenuFully();
        ctrl->EnterHole();
        RunFor(1);
        EXPECT_EQ(Find("Top/Coin")->activeSelf(), c.coinActive);
        EXPECT_EQ(Find("Top/Gem")->activeSelf(), c.gemActive);
        // For the gem carrier the expected string is "HHHH" + 'S' + "H", so "HHHHSH".
        EXPECT_EQ(Layout(), std::string("HHHH") + c.counters + "H");
    }
}

// The shop and the wheel deal in both currencies: at a level whose round collects gems only,
// their counters still show coins, and the home screen has both back after them.
TEST_F(UIAnimationsControllerTest, ACurrencyPopupAndTheHomeScreenShowBothCounters) {
    for (bool bonus : {false, true}) {
        SCOPED_TRACE(bonus ? "bonus level" : "gem carrier");
        TearDown();
        SetUp();
        // Exactly one of the two kinds is set in each pass, so each round needs just one counter
        // and the other has to be brought back for the popup.
        MakeLevel(bonus, !bonus);
        EnterMenuFully();
        ctrl->ShowOnlyCurrencyUI();
        RunFor(1);
        EXPECT_TRUE(Find("Top/Coin")->activeSelf());
        EXPECT_TRUE(Find("Top/Gem")->activeSelf());
        ctrl->ShowHomeUI();
        RunFor(2);
        EXPECT_TRUE(Find("Top/Coin")->activeSelf());
        EXPECT_TRUE(Find("Top/Gem")->activeSelf());
        // The round itself still keeps only the counter it needs.
        ctrl->EnterHole();
        // Read with no time run in between, so the counters must be switched within the EnterHole
        // call.
        EXPECT_EQ(Find("Top/Coin")->activeSelf(), bonus);
        EXPECT_EQ(Find("Top/Gem")->activeSelf(), !bonus);
    }
}

TEST_F(UIAnimationsControllerTest, EachLayoutOperationLeavesItsGroupsShown) {
    // The lambdas capture nothing and so convert to plain function pointers. The controller is
    // passed in as an argument because the table is built before the loop sets up each case's
    // screen.
    struct Case {
        const char* name;
        void (*op)(UIAnimationsController&);
        const char* layout;  // bottom, left, right, progress, counters, settings
    } cases[] = {
        {"ShowOnlyCurrencyUI", [](UIAnimationsController& u) { u.ShowOnlyCurrencyUI(); }, "HHHHSH"},
        {"HideHomeUIForSetting", [](UIAnimationsController& u) { u.HideHomeUIForSetting(); }, "HHHHHH"},
        {"ShowBottomOnly", [](UIAnimationsController& u) { u.ShowBottomOnly(); }, "SHHSSH"},
        {"ShowBottomAndRight", [](UIAnimationsController& u) { u.ShowBottomAndRight(); }, "SSSSSH"},
        {"HideCurrencyUI", [](UIAnimationsController& u) { u.HideCurrencyUI(); }, "SSSSHS"},
        {"ShowCurrencyUI", [](UIAnimationsController& u) { u.ShowCurrencyUI(); }, "SSSSSS"},
        {"EnterBattle", [](UIAnimationsController& u) { u.EnterBattle(); }, "SSSSHS"},
        {"ShowHomeUI", [](UIAnimationsController& u) { u.ShowHomeUI(); }, "SSSSSS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        EnterMenuFully();
        // Every operation starts from the full layout, so an S in the table can also mean that the
        // group was left alone. HideCurrencyUI, for one, turns only the counters' letter to H:
        // "SSSSHS".
        c.op(*ctrl);
        RunFor(2);
        EXPECT_EQ(Layout(), c.layout);
    }

    // From a hidden screen: the reward popup's counters appear at once and above popups.
    ctrl->EnterHole();
    // Goes on with the screen of the last case. No time runs before the comparison, so the
    // counters may not depend on a tween here.
    ctrl->ShowOnUIRewardComplete();
    EXPECT_EQ(Layout(), "HHHHSH");
    EXPECT_TRUE(ctrl->currencyCanvas->overrideSorting);
    ctrl->HideTopCurrencyLayer();
    EXPECT_FALSE(ctrl->currencyCanvas->overrideSorting);
}

TEST_F(UIAnimationsControllerTest, EnterBattleHidesTheHomeAndTheGemCounter) {
    EnterMenuFully();
    ctrl->EnterBattle();
    // Layout reads positions, scales and alpha and does not notice an object that is switched off,
    // so the active flags need checks of their own.
    EXPECT_FALSE(Find("Home")->activeSelf());
    EXPECT_FALSE(Find("Top/Gem")->activeSelf());
    EXPECT_TRUE(Find("Left")->activeSelf()) << "the shop button stays for the skin flight";
}

TEST_F(UIAnimationsControllerTest, SkinFlightBringsTheShopButtonInAndPutsItBack) {
    ctrl->EnterHole();
    auto* shop = ctrl->shopButton.get();
    ASSERT_NE(shop, nullptr);
    auto* shopRect = shop->GetComponent<RectTransform>();
    // Taken after EnterHole, while the button is out of view; this is the place the flight has to
    // return it to.
    const Vector2 hidden = shopRect->anchoredPosition();
    auto* emitter = ctrl->skinCollectParticleImage.get();
    ASSERT_NE(emitter, nullptr);
    EXPECT_FALSE(emitter->gameObject()->activeSelf());

    HoleSkinData skin;
    skin.skinSprite = "star";
    int started = 0;
    float widest = 0;
    // The coroutine runs up to its first wait inside StartCoroutine. The sorting and the button
    // lock are therefore expected before a frame has passed.
    Coroutine flight = ctrl->StartCoroutine(ctrl->IE_CollectSkin(skin, [&] { ++started; }));
    EXPECT_TRUE(ctrl->shopCanvas->overrideSorting) << "drawn above the popup";
    EXPECT_FALSE(shop->interactable);
    // The callback marks the moment the picture sets off, and by then the button has to have moved
    // in by more than 250 units.
    ASSERT_TRUE(RunUntil([&] { return started > 0; }, 300));
    EXPECT_GT(shopRect->anchoredPosition().x, hidden.x + 250) << "in view when the picture sets off";
    EXPECT_TRUE(emitter->isPlaying());
    ASSERT_NE(emitter->sprite, nullptr);
    EXPECT_EQ(emitter->sprite->name, "star");
    ASSERT_TRUE(RunUntil(
        [&] {
            // The pulse rises and falls before the routine ends, so its peak is caught by sampling
            // the scale each time the condition is tested.
            widest = std::max(widest, shop->transform()->localScale().x);
            return !flight.Running();
        },
        600));
    EXPECT_EQ(started, 1);
    EXPECT_GT(widest, 1.05f) << "the shop button pulses when the picture lands";
    EXPECT_NEAR(shopRect->anchoredPosition().x, hidden.x, 0.01f);
    EXPECT_TRUE(shop->interactable);
    EXPECT_FALSE(ctrl->shopCanvas->overrideSorting);
    EXPECT_FALSE(emitter->gameObject()->activeSelf());
    // A listener left on the emitter would be called again by the next flight.
    EXPECT_EQ(emitter->onLastParticleFinished.listenerCount(), 0);
}

// The menu state on the real gameplay scene: a tap on the map is ignored while the home screen
// animates in and starts the round afterwards.
class MenuTapTest : public testing_support::WorldTest {};

TEST_F(MenuTapTest, ATapDuringTheEntryIsIgnored) {
    // The bootstrap and the profile come before LoadScene, as the scene picks its home screen
    // layout from the level when the menu opens.
    GameBootstrap::Install(*world);
    // The first levels' tutorials show only part of the home screen; later levels enter it all.
    Profile::Instance().SetLevel(7);
    Profile::Instance().SetClaimedFreeSkin(true);
    SceneManager::LoadScene("Gameplay");
    auto* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(gc->UIAnimationsController) << "the scene wires the home screen's controller";
    ASSERT_TRUE(RunUntil([&] { return gc->CurrentState() == GameState::Menu; }, 300));
    // Press and release get two frames each, so the game sees them as separate steps of one tap.
    auto tap = [&] {
        Input::InjectMousePosition({270, 500});
        Input::InjectMouseButton(0, true);
        RunFrames(2);
        Input::InjectMouseButton(0, false);
        RunFrames(2);
    };
    // Makes sure that the first tap falls inside the entry; otherwise the test would not be trying
    // the flag at all.
    ASSERT_TRUE(UIAnimationsController::IsMenuEntering);
    tap();
    EXPECT_EQ(gc->CurrentState(), GameState::Menu);
    ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
    // The same tap at the same point now starts the round, which leaves the end of the entry as
    // the difference.
    tap();
    EXPECT_EQ(gc->CurrentState(), GameState::Hole);
}

// The developer's level jump reloads the scene while the home screen may still be coming in;
// level 3's partial home screen never enters, so only the flag's reset lets a tap start it.
TEST_F(MenuTapTest, AReloadDuringTheEntryLeavesTheNextMenuTappable) {
    GameBootstrap::Install(*world);
    Profile::Instance().SetLevel(7);
    Profile::Instance().SetClaimedFreeSkin(true);
    SceneManager::LoadScene("Gameplay");
    // The instance is asked for again on each call, since a pointer kept from before the second
    // load could belong to the scene that is gone.
    ASSERT_TRUE(RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300));
    // The flag is static and so outlives the scene. The reload has to happen while it is set, or a
    // missing reset would go unnoticed.
    ASSERT_TRUE(UIAnimationsController::IsMenuEntering);

    Profile::Instance().SetLevel(3);
    SceneManager::LoadScene("Gameplay");
    ASSERT_TRUE(RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300));
    RunFor(3);
    Input::InjectMousePosition({270, 500});
    Input::InjectMouseButton(0, true);
    RunFrames(2);
    Input::InjectMouseButton(0, false);
    RunFrames(2);
    EXPECT_EQ(GameController::Instance()->CurrentState(), GameState::Hole);
}

}  // namespace
