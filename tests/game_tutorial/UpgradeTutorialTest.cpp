// The upgrade tutorials on the real home screen: the hand's order over the upgrade buttons,
// what it skips, the blocking popup and when each tutorial ends.
#include <string>

#include "TestWorld.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/hole/upgrades/HoleUpgrade.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"
#include "meta/Tutorial/PopupBlockOperation.h"
#include "meta/Tutorial/PopupTutorial.h"

using namespace engine;

namespace {

// Plays the upgrade tutorials from a prepared profile to the purchase: the gameplay scene is
// loaded up to its menu, taps go through the input layer, and the button lifted by the popup tells
// where the hand points. EnterHome writes level and coins before it loads, Pointed runs frames
// until something is lifted or time is up, and TapUpgrade buys. The profile outlives a scene load,
// so completion flags and upgrade levels carry over between visits within one test and are set by
// hand where a visit needs other values.
class UpgradeTutorialTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        Screen::SetSize(540, 960);
    }
    void EnterHome(int level, int coins) {
        Profile& p = Profile::Instance();
        p.SetLevel(level);
        p.SetCoinAmount(coins);
        SceneManager::LoadScene("Gameplay");
        // The controller and its state are tested first because the state can only be read once
        // both exist.
        ASSERT_TRUE(RunUntil([] { return GameController::Instance() && GameController::Instance()->HasCurrentState() &&
                                         GameController::Instance()->CurrentState() == GameState::Menu; },
                             600));
    }
    template <class T>
    HoleUpgrade* Upgrade() {
        return world->FindObjectOfType<T>();
    }
    // What the hand points at once the bar is in and the overlay's delay is over: "time",
    // "size", "xp" or "-" (nothing within 4 s).
    std::string Pointed() {
        // The result is dropped on purpose: running out of frames is a valid answer and ends as
        // "-" below.
        RunUntil([] { return PopupTutorial::Instance && PopupTutorial::Instance->LiftedElement(); }, 240);
        if (!PopupTutorial::Instance) return "-";
        Transform* at = PopupTutorial::Instance->LiftedElement();
        if (at == Upgrade<TimerUpgrade>()->PointAtPosition()) return "time";
        if (at == Upgrade<SizeUpgrade>()->PointAtPosition()) return "size";
        if (at == Upgrade<XpUpgrade>()->PointAtPosition()) return "xp";
        return at ? "other" : "-";
    }
    // A tap on the upgrade's price button, through the input layer.
    template <class T>
    void TapUpgrade() {
        Tap(Upgrade<T>()->mButton->gameObject());
    }
};

TEST_F(UpgradeTutorialTest, LevelTwoPointsAtTimeThenXpSkippingWhatCannotBeBoughtAndBlocksTheRest) {
    Profile::Instance().SetSizeLevel(6);  // at its maximum: nothing to show there
    // 90 coins have to cover both purchases below, time and then XP; size costs nothing here
    // because it is never offered.
    EnterHome(2, 50 + 40);
    EXPECT_TRUE(PopupBlockOperation::Instance) << "the rest of the screen is blocked at once";
    EXPECT_EQ(Pointed(), "time");

    // Tapped out of turn, while the hand is still on time, so an unchanged level shows that the
    // popup took the tap.
    TapUpgrade<XpUpgrade>();
    EXPECT_EQ(Profile::Instance().XpLevel(), 1) << "the blocking popup keeps the XP button away";
    TapUpgrade<TimerUpgrade>();
    EXPECT_EQ(Profile::Instance().TimeLevel(), 2) << "the lifted button answers";
    EXPECT_TRUE(Profile::Instance().IsTimerUpgradeTutorialComplete());
    EXPECT_FALSE(Profile::Instance().IsHoleUpgradeTutorialComplete());
    EXPECT_EQ(Pointed(), "xp");

    TapUpgrade<XpUpgrade>();
    EXPECT_EQ(Profile::Instance().XpLevel(), 2);
    EXPECT_TRUE(Profile::Instance().IsHoleUpgradeTutorialComplete());
    EXPECT_FALSE(Profile::Instance().IsSizeUpgradeTutorialComplete()) << "size was skipped, not learnt";
    EXPECT_FALSE(PopupTutorial::Instance);
    EXPECT_FALSE(PopupBlockOperation::Instance);
    // A Canvas on the element is the trace of the lift, so none may remain once the tutorial is
    // over.
    EXPECT_EQ(Upgrade<TimerUpgrade>()->PointAtPosition()->GetComponent<Canvas>(), nullptr) << "put back";
}

TEST_F(UpgradeTutorialTest, LevelTwoWithNothingAffordableEndsOnTheBarsArrivalAndOneLearntIsNotShownAgain) {
    EnterHome(2, 0);
    // This call also runs the frames in which the bar arrives and the tutorial ends, so it has to
    // come before the two checks below.
    EXPECT_EQ(Pointed(), "-");
    EXPECT_TRUE(Profile::Instance().IsHoleUpgradeTutorialComplete());
    EXPECT_FALSE(PopupBlockOperation::Instance);

    // The first visit completed the whole tutorial, so that flag is cleared to let it run again,
    // now with time alone marked as learnt.
    Profile::Instance().SetIsHoleUpgradeTutorialComplete(false);
    Profile::Instance().SetIsTimerUpgradeTutorialComplete(true);
    EnterHome(2, 1000);
    EXPECT_EQ(Pointed(), "size") << "time was learnt on an earlier visit";
}

TEST_F(UpgradeTutorialTest, OutOfMoneyEndsAfterThreeUpgradesOrWhenTheNextButtonIsTooDear) {
    // The purse is large so that the count of three ends the tutorial, not the money, which the
    // next part covers.
    EnterHome(4, 1000);
    EXPECT_EQ(Pointed(), "size") << "the bar's first button";
    TapUpgrade<SizeUpgrade>();
    EXPECT_EQ(Pointed(), "time");
    TapUpgrade<TimerUpgrade>();
    EXPECT_EQ(Pointed(), "xp");
    EXPECT_FALSE(Profile::Instance().IsUpgradeOutOfMoneyComplete());
    TapUpgrade<XpUpgrade>();
    EXPECT_EQ(Pointed(), "-") << "three upgrades end it";
    EXPECT_TRUE(Profile::Instance().IsUpgradeOutOfMoneyComplete());
    EXPECT_FALSE(PopupBlockOperation::Instance);

    // One upgrade's worth: the next button cannot be bought, so it ends there.
    Profile::Instance().SetIsUpgradeOutOfMoneyComplete(false);
    // The first part raised size by one; back at level 1 its price fits into the 50 coins, and
    // what is left does not pay for time.
    Profile::Instance().SetSizeLevel(1);
    EnterHome(4, 50);
    EXPECT_EQ(Pointed(), "size");
    TapUpgrade<SizeUpgrade>();
    EXPECT_EQ(Pointed(), "-");
    EXPECT_TRUE(Profile::Instance().IsUpgradeOutOfMoneyComplete());
    EXPECT_FALSE(PopupBlockOperation::Instance);

    // Nothing affordable: it does not start at all.
    Profile::Instance().SetIsUpgradeOutOfMoneyComplete(false);
    // Unlike the level 2 tutorial, which completes when nothing is affordable, this one leaves its
    // flag unset.
    EnterHome(4, 0);
    EXPECT_FALSE(PopupBlockOperation::Instance);
    EXPECT_FALSE(Profile::Instance().IsUpgradeOutOfMoneyComplete());
}

}  // namespace
