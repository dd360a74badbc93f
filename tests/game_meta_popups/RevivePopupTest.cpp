// The revive offer in the real hole round: its countdown, the video, the refusal.
#include "MetaPopupsFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "meta/Popups/UIRevivePopup.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace meta_testing;

namespace {

enum class Answer { None, Video, VideoClosedEarly, NoThanks };

struct Case {
    const char* name;
    Answer answer;
    bool roundGoesOn;
};

class RevivePopupTest : public MetaPopupsTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        MetaPopupsTest::SetUp();
        GameBootstrap::Install(*world);
        engine::SceneManager::LoadScene("Gameplay");
        UIRevivePopup::OfferInRound();
        StartAds();
        ASSERT_TRUE(RunUntil([&] { return InState(GameState::Menu); }, 600));
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 600));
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
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }
    // Runs the clock out and waits for the offer (after the time-up clip).
    void RunOutOfTime() {
        gc()->Hole->SetTime(1);
        ASSERT_TRUE(RunUntil([] { return UIRevivePopup::isShowing; }, 600)) << "no revive offer";
    }
};

TEST_P(RevivePopupTest, TheOfferEndsOrExtendsTheRound) {
    const Case c = GetParam();
    RunOutOfTime();
    UIRevivePopup& popup = *UIRevivePopup::Instance;
    engine::GameObject* go = popup.gameObject();
    const int timeAddition = DataManager::Instance()->revieTime;
    EXPECT_EQ(popup.timeAdditionText->text, "+" + std::to_string(timeAddition) + "s");
    EXPECT_FALSE(UIRevivePopup::isWatchedVideo);
    const float shownAt = engine::Time::time();
    RunFor(0.6);  // the show animation
    const engine::Color grey = GameSetting::Instance()->ButtonDisableColor;

    switch (c.answer) {
        case Answer::None:
            RunFor(2.0);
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
        EXPECT_FLOAT_EQ(gc()->Hole->currentTime, static_cast<float>(timeAddition));
        EXPECT_FLOAT_EQ(gc()->Hole->TotalTime, static_cast<float>(timeAddition));
        EXPECT_EQ(Child(go, "Panel/ReviveButton")->GetComponent<engine::Image>()->color, grey);
        RunFor(6);
        EXPECT_TRUE(InState(GameState::Hole)) << "the revived round waits for the first move";
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(VideosShown(), 1);
        return;
    }
    // Declined, unanswered in time, or a video that did not pay: the offer closes by itself
    // at the latest 5 s after it opened, and the round ends.
    const bool dismissedAtOnce = c.answer == Answer::NoThanks;
    if (!dismissedAtOnce) {
        EXPECT_TRUE(UIRevivePopup::isShowing) << "still deciding";
        ASSERT_TRUE(RunUntil([] { return !UIRevivePopup::isShowing; }, 600));
        EXPECT_NEAR(engine::Time::time() - shownAt, popup.maxCooldownTime, 0.05f);
        EXPECT_FLOAT_EQ(popup.fillImage->fillAmount, 0);
    }
    EXPECT_FALSE(UIRevivePopup::isShowing);
    EXPECT_FALSE(UIRevivePopup::isWatchedVideo);
    ASSERT_TRUE(RunUntil([&] { return !InState(GameState::Hole); }, 120));
    EXPECT_TRUE(InState(GameState::BetwenningHoleAndBattle));
    EXPECT_FLOAT_EQ(gc()->Hole->currentTime, 0);
    EXPECT_EQ(UIRevivePopup::Instance.get(), &popup) << "kept for the next showing";
}

INSTANTIATE_TEST_SUITE_P(Answers, RevivePopupTest,
                         ::testing::Values(Case{"NoInput", Answer::None, false}, Case{"Watched", Answer::Video, true},
                                           Case{"ClosedEarly", Answer::VideoClosedEarly, false},
                                           Case{"NoThanks", Answer::NoThanks, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
