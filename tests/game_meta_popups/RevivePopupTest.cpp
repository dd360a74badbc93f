// The offers in the real gameplay scene: the revive in the hole round (its countdown, the
// video, the refusal) and the extra powers given to the hole.
#include "MetaPopupsFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMagnet.h"
#include "game/hole/HoleMoving.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"
#include "meta/Popups/UIRevivePopup.h"
#include "services/BannerManager.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace meta_testing;

namespace {

// What the player does with the offer. None leaves the countdown to run out, and the two video
// answers tap the same button but differ in whether the reward is received.
enum class Answer { None, Video, VideoClosedEarly, NoThanks };

struct Case {
    const char* name;
    Answer answer;
    // Picks which half of the test applies: the extended round, or the offer closing and the round
    // ending.
    bool roundGoesOn;
};

// The real gameplay scene, on the home screen with its entry animation over.
class GameplayTest : public MetaPopupsTest {
protected:
    // The bootstrap is installed before the scene loads. The two waits come in turn, since the
    // menu state is reached while its entry animation may still be running, and a test should not
    // tap before that is over.
    void SetUp() override {
        MetaPopupsTest::SetUp();
        GameBootstrap::Install(*world);
        engine::SceneManager::LoadScene("Gameplay");
        UIRevivePopup::OfferInRound();
        StartAds();
        ASSERT_TRUE(RunUntil([&] { return InState(GameState::Menu); }, 600));
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 600));
    }
    void StartRound() {
        // Press and release fall in separate frames so that the input layer sees both edges. The
        // click is repeated up to ten times because a single one may not start the round, and the
        // assert below catches the case where none did.
        for (int i = 0; i < 10 && !InState(GameState::Hole); ++i) {
            engine::Input::InjectMousePosition({270, 300});
            engine::Input::InjectMouseButton(0, true);
            RunFrames(1);
            engine::Input::InjectMouseButton(0, false);
            RunFrames(1);
        }
        ASSERT_TRUE(InState(GameState::Hole));
    }
    GameController* gc() const { return GameController::Instance(); }
    // Checks for a controller and a current state before reading it, so it can be polled from the
    // first frame of loading.
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }
    float JoystickAlpha() const { return gc()->Joystick->GetComponent<engine::CanvasGroup>()->alpha; }
};

class RevivePopupTest : public GameplayTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the
        // set-up would go on to start a round in a scene that never got ready.
        if (HasFatalFailure()) return;
        MetaHooks::PlayRevivePopupSfx = [this] { heard.push_back("revive popup sfx"); };
        MetaHooks::PlayReviveSfx = [this] { heard.push_back("revive sfx"); };
        StartRound();
    }
    std::vector<std::string> heard;
    // Runs the clock out and waits for the offer (after the time-up clip).
    void RunOutOfTime() {
        // Sets the clock to one second instead of playing the whole round, so the offer comes up
        // through the normal time-up path.
        gc()->Hole->SetTime(1);
        ASSERT_TRUE(RunUntil([] { return UIRevivePopup::isShowing; }, 600)) << "no revive offer";
    }
};

// Every case runs the clock out and checks the offer as it opens, then gives its answer. After
// that the test splits: a paid video refills the clock and the round stays, and the other answers
// lead to the hand-over to battle with the clock at 0.
TEST_P(RevivePopupTest, TheOfferEndsOrExtendsTheRound) {
    const Case c = GetParam();
    // Counted before the time runs out, so that the request made along with the offer shows up as
    // one more.
    const size_t bannersBefore = BannerManager::Instance()->RequestIds().size();
    RunOutOfTime();
    // The reference stays usable after the popup closes, because the instance is kept. The last
    // check of the test confirms it is the same one.
    UIRevivePopup& popup = *UIRevivePopup::Instance;
    engine::GameObject* go = popup.gameObject();
    const int timeAddition = DataManager::Instance()->revieTime;
    EXPECT_EQ(popup.timeAdditionText->text, "+" + std::to_string(timeAddition) + "s");
    EXPECT_FALSE(UIRevivePopup::isWatchedVideo);
    EXPECT_EQ(JoystickAlpha(), 0) << "the joystick is hidden behind the offer";
    EXPECT_EQ(heard, (std::vector<std::string>{"revive popup sfx"}));
    EXPECT_EQ(BannerManager::Instance()->RequestIds().size(), bannersBefore + 1) << "a fresh banner with the offer";
    // Taken as soon as the offer is seen, since the 5 s countdown is measured from here and
    // includes the show animation.
    const float shownAt = engine::Time::time();
    RunFor(0.6);  // the show animation
    const engine::Color grey = GameSetting::Instance()->ButtonDisableColor;

    switch (c.answer) {
        case Answer::None:
            RunFor(2.0);
            // 0.6 s of animation and 2.0 s of waiting leave 2.4 of 5 s, so the ring should be at
            // about 0.48.
            EXPECT_NEAR(popup.fillImage->fillAmount, (5 - 2.6f) / 5, 0.03f) << "the ring shows the time left";
            EXPECT_TRUE(UIRevivePopup::isShowing);
            break;
        case Answer::Video:
        case Answer::VideoClosedEarly:
            Tap(Child(go, "Panel/ReviveButton"));
            ASSERT_EQ(VideosShown(), 1);
            EXPECT_EQ(Ads::Instance()->rewardPlacement, "revive");
            EXPECT_EQ(CountEvent("level_revive_1"), 1);
            AnswerVideo(c.answer == Answer::Video);
            break;
        case Answer::NoThanks:
            Tap(Child(go, "Panel/RefuseButton"));
            EXPECT_EQ(popup.refuseText->color, grey);
            break;
    }

    if (c.roundGoesOn) {
        EXPECT_FALSE(UIRevivePopup::isShowing);
        EXPECT_TRUE(UIRevivePopup::isWatchedVideo);
        // Both values become the added time itself: it replaces the old total and is not added to
        // it. The clock still reads the full amount because it does not run until the player
        // moves.
        EXPECT_FLOAT_EQ(gc()->Hole->currentTime, static_cast<float>(timeAddition));
        EXPECT_FLOAT_EQ(gc()->Hole->TotalTime, static_cast<float>(timeAddition));
        EXPECT_EQ(Child(go, "Panel/ReviveButton")->GetComponent<engine::Image>()->color, grey);
        EXPECT_EQ(JoystickAlpha(), 1) << "the joystick is back";
        EXPECT_EQ(heard.back(), "revive sfx");
        // Longer than the offer's 5 s, so a countdown still running after the revive would have
        // had time to show its effect.
        RunFor(6);
        EXPECT_TRUE(InState(GameState::Hole)) << "the revived round waits for the first move";
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(VideosShown(), 1);
        return;
    }
    // Declined, unanswered in time, or a video that did not pay: the offer closes by itself
    // at the latest 5 s after it opened, and the round ends.
    const bool dismissedAtOnce = c.answer == Answer::NoThanks;
    // Only the refusal closes the offer on the tap. After a video closed early the offer is still
    // up, and the time is measured from its opening, so watching part of a video does not restart
    // the countdown.
    if (!dismissedAtOnce) {
        EXPECT_TRUE(UIRevivePopup::isShowing) << "still deciding";
        ASSERT_TRUE(RunUntil([] { return !UIRevivePopup::isShowing; }, 600));
        EXPECT_NEAR(engine::Time::time() - shownAt, popup.maxCooldownTime, 0.05f);
        EXPECT_FLOAT_EQ(popup.fillImage->fillAmount, 0);
    }
    EXPECT_FALSE(UIRevivePopup::isShowing);
    EXPECT_FALSE(UIRevivePopup::isWatchedVideo);
    // The expected value depends on the state because the hand-over to the battle may already have
    // begun in this frame, and it hides the joystick again.
    EXPECT_EQ(JoystickAlpha(), InState(GameState::Hole) ? 1 : 0)
        << "back while the round lasts, hidden by the hand-over to the battle";
    // The one entry is the sound of the popup opening.
    EXPECT_EQ(heard.size(), 1u) << "no revive sound without a revive";
    ASSERT_TRUE(RunUntil([&] { return !InState(GameState::Hole); }, 120));
    EXPECT_TRUE(InState(GameState::BetwenningHoleAndBattle));
    EXPECT_FLOAT_EQ(gc()->Hole->currentTime, 0);
    EXPECT_EQ(UIRevivePopup::Instance.get(), &popup) << "kept for the next showing";
}

// The claimed powers reach the scene's hole (through the home screen's booster buttons).
TEST_F(GameplayTest, ClaimedExtraPowersReachTheHoleOfTheComingRound) {
    Hole& hole = *gc()->Hole;
    // Read before the claim, so the bonus can be checked as an increase over the scene's own round
    // time.
    const float total = hole.TotalTime;
    const int bonus = DataManager::Instance()->GetTimeRewardBonus();
    UIAdditionalPowersPopup::Show();
    RunFor(0.6);
    Tap(Child(UIAdditionalPowersPopup::Instance->gameObject(), "Panel/FreeButton"));
    RunFor(0.5);  // the booster seconds count in over 0.25 s
    EXPECT_EQ(hole.bonusTime, bonus);
    EXPECT_FLOAT_EQ(hole.TotalTime, total + static_cast<float>(bonus));
    // One claim sets off all three boosters, so the magnet and the speed booster are checked next
    // to the added time.
    EXPECT_TRUE(hole.holeMangent->IsBoosterOn());
    EXPECT_TRUE(hole.HoleMoving->usingBooster);
    EXPECT_TRUE(InState(GameState::Menu)) << "the tap on the popup did not start the round";
}

// One entry for each answer, and only the fully watched video keeps the round going.
INSTANTIATE_TEST_SUITE_P(Answers, RevivePopupTest,
                         ::testing::Values(Case{"NoInput", Answer::None, false},
                                           Case{"Watched", Answer::Video, true},
                                           Case{"ClosedEarly", Answer::VideoClosedEarly, false},
                                           Case{"NoThanks", Answer::NoThanks, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
