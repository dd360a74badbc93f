// The end of a level in the real gameplay scene: the reward popup's payout, the video
// multiplier, the reward track and the new-skin popup, the interstitial and the finish.
#include <fstream>

#include "MetaPopupsFixture.h"
#include "services/NotificationManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/battle/BattleManager.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/level/Level.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "meta/Popups/UIRewardPopup.h"
#include "services/NotificationManager.h"
#include "ui/Animations/UIAnimationsController.h"

using namespace meta_testing;
using Outcome = UIRewardPopup::LevelEnd::Outcome;

namespace {

class RewardPopupTest : public MetaPopupsTest {
protected:
    void SetUp() override {
        MetaPopupsTest::SetUp();
        GameBootstrap::Install(*world);
        UIRewardPopup::OnLevelFinished.Add([this](UIRewardPopup::LevelEnd e) { ends.push_back(e); });
        // A player past the home screen's tutorials, which block taps while they run.
        Profile& p = Profile::Instance();
        p.SetIsSwipeTutorialComplete(true);
        p.SetIsHoleUpgradeTutorialComplete(true);
        p.SetIsUpgradeOutOfMoneyComplete(true);
        p.SetLevel(2);
        Load();
    }
    void Load() {
        engine::SceneManager::LoadScene("Gameplay");
        StartAds();
        Ads::CappingTime = 0;
        mediation->FireLoaded(platform::AdFormat::Interstitial);
        ASSERT_TRUE(RunUntil([&] { return InState(GameState::Menu); }, 600));
    }
    GameController* gc() const { return GameController::Instance(); }
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }

    // A battle that ended with `coins` of kill coins: `dead` of `total` enemies killed.
    void EndBattle(bool won, int coins, int dead = 3, int total = 4) {
        BattleManager::isWin = won;
        BattleManager::EnemyDeadCount = dead;
        BattleManager::TotalEnemyCount = total;
        GameController::LevelRewardBonus = coins;
        ends.clear();
        UIRewardPopup::Show();
    }
    UIRewardPopup& Popup() { return *UIRewardPopup::Instance; }
    void WaitButtons() {
        ASSERT_TRUE(RunUntil([&] { return UIRewardPopup::Instance && Popup().IsShowDone(); }, 60 * 20))
            << "the show sequence never brought the buttons in";
    }
    // The refuse button fades in 2 s after the video button; a tap through the input layer.
    void TapRefuse() {
        WaitButtons();
        RunFor(2.6);
        Tap(Popup().refuseButton->gameObject());
    }
    // Until the finish (the fly-in, 1 s, maybe an interstitial closed by the test).
    bool WaitFinished() {
        return RunUntil(
            [&] {
                if (mediation->Count("ShowInterstitial") > interstitialsAnswered) {
                    ++interstitialsAnswered;
                    mediation->FireDisplayed(platform::AdFormat::Interstitial);
                    mediation->FireHidden(platform::AdFormat::Interstitial);
                    mediation->FireLoaded(platform::AdFormat::Interstitial);
                }
                return !ends.empty();
            },
            60 * 20);
    }
    // After the finish: the loading screen, then the new scene's menu.
    bool Reloaded() {
        engine::Ref<GameController> old(gc());
        return RunUntil([&] { return !old && InState(GameState::Menu); }, 60 * 20);
    }
    std::vector<UIRewardPopup::LevelEnd> ends;
    int interstitialsAnswered = 0;
};

TEST_F(RewardPopupTest, TheRefusedPayoutOfAWinALossAndABonusLevel) {
    struct Case {
        const char* name;
        bool bonus, won;
        int coins;
        Outcome outcome;
        bool advances;
    };
    for (Case c : {Case{"win", false, true, 120, Outcome::Won, true},
                   Case{"loss", false, false, 40, Outcome::Lost, false},
                   Case{"bonus", true, false, 75, Outcome::Bonus, true}}) {
        SCOPED_TRACE(c.name);
        Profile& p = Profile::Instance();
        ends.clear();
        if (c.bonus) {
            // Level 6 is a bonus level: money items only, and no battle at all.
            p.SetLevel(6);
            gc()->RetryLevel();
            ASSERT_TRUE(Reloaded());
            ASSERT_TRUE(gc()->Level()->IsLevelBonus());
            gc()->Level()->TotalCoin = 150;
        }
        const int level = p.Level();
        const int coinsBefore = p.CoinAmount();
        const int interstitialsBefore = mediation->Count("ShowInterstitial");
        const std::string L = std::to_string(level);
        EndBattle(c.won, c.coins, c.bonus ? 0 : 3, c.bonus ? 0 : 4);
        RunFrames(1);
        EXPECT_EQ(Popup().rewardText->text, "+ " + std::to_string(c.coins));
        EXPECT_EQ(Popup().enemyKilledNumberText->text, c.bonus ? "0%" : "75%") << "no division by zero";
        TapRefuse();
        EXPECT_EQ(Popup().refuseText->text, "No, thanks");
        ASSERT_TRUE(WaitFinished());
        if (c.bonus) {
            EXPECT_TRUE(Popup().coinPercentGroup->gameObject()->activeSelf());
            EXPECT_EQ(Popup().percentCoinCollectText->text, "50%");
            EXPECT_FALSE(Popup().killGroup->gameObject()->activeSelf()) << "a bonus level never shows the kill share";
        } else {
            EXPECT_TRUE(Popup().killGroup->gameObject()->activeSelf());
        }
        EXPECT_EQ(p.CoinAmount(), coinsBefore + c.coins);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].outcome, c.outcome);
        EXPECT_EQ(ends[0].coins, c.coins);
        EXPECT_EQ(p.Level(), level + (c.advances ? 1 : 0));
        EXPECT_EQ(CountEvent("level_complete_" + L), 1);
        EXPECT_EQ(CountEvent((c.advances ? "level_win_" : "level_fail_") + L), 1);
        EXPECT_EQ(mediation->Count("ShowInterstitial"), interstitialsBefore + 1) << "from level 2 on";
        ASSERT_TRUE(Reloaded());
    }
}

TEST_F(RewardPopupTest, TheVideoPaysTheArrowsMultipleOnlyWhenWatchedToTheEnd) {
    EndBattle(true, 120);
    WaitButtons();
    // Stop the arrow on the x3 segment, as the player's tap would catch it.
    ArrowPicker* arrow = Popup().arrowPicker.get();
    ASSERT_TRUE(RunUntil([&] { return arrow->elements[arrow->CurrentSelectIndex()].mutilply == 3; }, 600));
    EXPECT_EQ(Popup().mutilpyRewardText->text, "+360");
    const int coins = Profile::Instance().CoinAmount();

    Tap(Popup().rewardBonusButton->gameObject());
    ASSERT_EQ(VideosShown(), 1);
    AnswerVideo(false);  // closed early: nothing changes
    RunFor(1);
    EXPECT_TRUE(Popup().rewardBonusButton->interactable);
    EXPECT_TRUE(ends.empty());

    ASSERT_TRUE(RunUntil([&] { return arrow->elements[arrow->CurrentSelectIndex()].mutilply == 3; }, 600));
    Tap(Popup().rewardBonusButton->gameObject());
    ASSERT_EQ(VideosShown(), 2);
    AnswerVideo(true);
    EXPECT_FALSE(arrow->isMoving) << "the arrow stops where it paid";
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(Profile::Instance().CoinAmount(), coins + 360);
    EXPECT_EQ(ends[0].coins, 360);
}

TEST_F(RewardPopupTest, LevelOneHasNoInterstitialAfterTheCoins) {
    Profile::Instance().SetLevel(1);
    EndBattle(true, 10);
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 0);
    EXPECT_EQ(Profile::Instance().Level(), 2);
}

// Four won levels fill the track a quarter at a time; the first skin is free and cannot be
// refused; a later one refused moves the track to the next skin not owned.
TEST_F(RewardPopupTest, TheSkinTrackFillsByQuartersAndOpensTheNewSkinPopup) {
    Profile& p = Profile::Instance();
    const auto firstOffer = DataManager::Instance()->holeSkinDataList->GetNotOwnerSkins();
    ASSERT_GE(firstOffer.size(), 3u);
    for (int won = 1; won <= 4; ++won) {
        SCOPED_TRACE(won);
        ends.clear();
        EndBattle(true, 5);
        if (won < 4) {
            WaitButtons();
            EXPECT_EQ(Popup().percentText->text, std::to_string(won * 25));
            EXPECT_FLOAT_EQ(p.RewardProgressPercent(), won * 0.25f);
            EXPECT_FALSE(UINewSkinPopup::Instance);
            TapRefuse();
            ASSERT_TRUE(WaitFinished());
            ASSERT_TRUE(Reloaded());
        }
    }
    ASSERT_TRUE(RunUntil([] { return UINewSkinPopup::Instance && UINewSkinPopup::Instance->gameObject()->activeSelf(); }, 600))
        << "the full track opens the new-skin popup";
    RunFor(0.6);
    UINewSkinPopup& skin = *UINewSkinPopup::Instance;
    EXPECT_EQ(skin._skinData.skinType, firstOffer[0]->skinType);
    EXPECT_TRUE(skin.freeSkinButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(skin.rewardBonusButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(skin.refuseButton->gameObject()->activeInHierarchy()) << "the first skin cannot be refused";
    EXPECT_FLOAT_EQ(p.RewardProgressPercent(), 0);
    Tap(skin.freeSkinButton->gameObject());
    ASSERT_TRUE(RunUntil([] { return !UINewSkinPopup::Instance; }, 600));
    EXPECT_TRUE(UINewSkinPopup::collected);
    EXPECT_TRUE(p.ClaimedFreeSkin());
    EXPECT_TRUE(p.IsOwnerSkin(firstOffer[0]->skinType));
    EXPECT_EQ(CountEvent("skin_free"), 1);
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    ASSERT_TRUE(Reloaded());

    // The next full track offers the next skin not owned, now by video, and can be refused.
    p.SetRewardProgressPercent(0.75f);
    EndBattle(true, 5);
    ASSERT_TRUE(RunUntil([] { return UINewSkinPopup::Instance && UINewSkinPopup::Instance->gameObject()->activeSelf(); }, 600));
    RunFor(0.6);  // shown in full
    UINewSkinPopup& second = *UINewSkinPopup::Instance;
    EXPECT_EQ(second._skinData.skinType, firstOffer[1]->skinType);
    EXPECT_TRUE(second.rewardBonusButton->gameObject()->activeInHierarchy());
    EXPECT_FALSE(second.freeSkinButton->gameObject()->activeInHierarchy());
    ASSERT_TRUE(second.refuseButton->gameObject()->activeInHierarchy());
    Tap(second.refuseButton->gameObject());
    EXPECT_EQ(p.NextSkinRewardIndex(), 1);
    EXPECT_FALSE(p.IsOwnerSkin(firstOffer[1]->skinType));
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    ASSERT_TRUE(Reloaded());
    p.SetRewardProgressPercent(0.75f);
    EndBattle(true, 5);
    ASSERT_TRUE(RunUntil([] { return UINewSkinPopup::Instance && UINewSkinPopup::Instance->gameObject()->activeSelf(); }, 600));
    EXPECT_EQ(UINewSkinPopup::Instance->_skinData.skinType, firstOffer[2]->skinType) << "the one after the refused skin";
}

// The skin's flight is a routine awaited inside the popup's own, with a callback holding a
// Ref to the popup. A handle released one time too many there let the popup's RefBlock be
// freed while the popup still held it, to be reused by another object and freed again when
// the next scene load destroyed both.
// The track's "%" follows its number closely whatever the digits (a fixed sign left a gap after "0").
TEST_F(RewardPopupTest, TheTracksPercentSignFollowsTheNumber) {
    EndBattle(true, 5);
    WaitButtons();
    engine::Text* number = Popup().percentText.get();
    engine::Transform* signObject = number->transform()->Find("PercentSign");
    ASSERT_NE(signObject, nullptr);
    auto* sign = signObject->gameObject()->GetComponent<engine::Text>();
    const float signOffset = static_cast<engine::RectTransform*>(signObject)->anchoredPosition().x;
    for (const char* value : {"0", "25", "100"}) {
        number->text = value;
        engine::Text::Layout n, pct;
        number->ComputeLayout(n);
        sign->ComputeLayout(pct);
        ASSERT_FALSE(n.runs.empty() || pct.runs.empty());
        const float gap = signOffset + pct.runs.front().baseline.x - (n.runs.front().baseline.x + n.width);
        EXPECT_GE(gap, 0) << value << "%: the sign overlaps the number";
        EXPECT_LE(gap, 16) << value << "%: a gap of " << gap;
    }
}

TEST_F(RewardPopupTest, CollectingTheSkinKeepsThePopupsHandlesCounted) {
    Profile::Instance().SetRewardProgressPercent(0.75f);
    EndBattle(true, 5);
    ASSERT_TRUE(RunUntil([] { return UINewSkinPopup::Instance && UINewSkinPopup::Instance->gameObject()->activeSelf(); }, 600));
    RunFor(0.6);
    engine::Ref<UINewSkinPopup> held = UINewSkinPopup::Instance;
    UINewSkinPopup& skin = *held;
    Tap(skin.freeSkinButton->gameObject());
    ASSERT_TRUE(RunUntil([] { return !UINewSkinPopup::Instance; }, 600));
    RunFor(1);  // the hide tween done and dropped
    ASSERT_TRUE(held) << "hidden popups are kept for reuse";
    EXPECT_EQ(skin.RefBlockPtr().use_count(), 2) << "the popup's own share and `held`'s, no fewer";
    // The scene load that destroyed the popup and the block's next owner.
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    ASSERT_TRUE(Reloaded());
    EXPECT_FALSE(held);
}

TEST_F(RewardPopupTest, ALostLevelShowsTheTrackWithoutAddingAndRetries) {
    Profile::Instance().SetRewardProgressPercent(0.5f);
    // A loss starts the skin's flight to its resting place (-300 under the panel's top in the
    // template) at once, before the popup's first frame.
    const engine::Vector2 rest(0, -300);
    EndBattle(false, 0, 1, 4);
    WaitButtons();
    EXPECT_EQ(Popup().percentText->text, "50");
    EXPECT_NEAR(Popup().skinGroup->anchoredPosition().y, rest.y, 0.5f) << "the skin rests under the title";
    EXPECT_FLOAT_EQ(Profile::Instance().RewardProgressPercent(), 0.5f);
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(ends[0].outcome, Outcome::Lost);
    EXPECT_EQ(Profile::Instance().Level(), 2);
}

// Nothing swallowed, nothing earned: no video for +0, and the plain button without the wait.
TEST_F(RewardPopupTest, NothingEarnedOffersNoVideoAndTheRetryAtOnce) {
    EndBattle(false, 0, 0, 4);
    WaitButtons();
    EXPECT_FALSE(Popup().rewardBonusButton->gameObject()->activeInHierarchy());
    EXPECT_FLOAT_EQ(Popup().arrowGroup->localScale().x, 0) << "no multiplier for nothing";
    EXPECT_EQ(Popup().refuseText->text, "Continue") << "nothing to turn down";
    RunFor(0.6);
    Tap(Popup().refuseButton->gameObject());
    ASSERT_TRUE(WaitFinished()) << "the retry is taken 0.6 s after the buttons";
    EXPECT_EQ(ends[0].outcome, Outcome::Lost);
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 0);
}

}  // namespace

namespace {

// The battle's end: the popup after rewardPopupShowDelayTime of real time (game time held or
// not), each loss counted, a win's next level starting the count again.
TEST_F(RewardPopupTest, WinAndLoseOpenThePopupAfterTheirDelayAndCountLosses) {
    Profile& p = Profile::Instance();
    const float delay = DataManager::Instance()->rewardPopupShowDelayTime;
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        BattleManager::isWin = false;
        BattleManager::EnemyDeadCount = 0;
        BattleManager::TotalEnemyCount = 5;
        gc()->ChangeState(GameState::Lose);
        RunFrames(1);
        EXPECT_EQ(p.NumberLevelLost(), loss) << "counted at once";
        engine::Time::Hold("test ad");  // a full-screen ad, say
        RunFor(delay - 0.1);
        EXPECT_FALSE(UIRewardPopup::Instance && UIRewardPopup::Instance->gameObject()->activeSelf());
        RunFor(0.15);
        ASSERT_TRUE(UIRewardPopup::Instance && UIRewardPopup::Instance->gameObject()->activeSelf());
        engine::Time::Release("test ad");
        TapRefuse();
        ASSERT_TRUE(WaitFinished());
        EXPECT_EQ(ends[0].outcome, Outcome::Lost);
        ASSERT_TRUE(Reloaded());
        ends.clear();
    }
    EXPECT_EQ(p.NumberLevelLost(), 3);
    BattleManager::isWin = true;
    gc()->ChangeState(GameState::Win);
    RunFor(delay + 0.05);
    ASSERT_TRUE(UIRewardPopup::Instance && UIRewardPopup::Instance->gameObject()->activeSelf());
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(p.NumberLevelLost(), 0) << "the next level starts the count again";
}

}  // namespace

namespace {

// The boss levels' ends: a won level 5 asks for a review and drops the boss reminder; a lost
// level 12 schedules it.
TEST_F(RewardPopupTest, BossLevelsEndWithTheReviewAndTheReminders) {
    auto reminders = [&](const std::string& event) {
        int n = 0;
        std::ifstream in(dataDir / "notifications.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = engine::Json::parse(line);
            n += j.value("event", "") == event && j.value("id", 0) == 1001;
        }
        return n;
    };
    NotificationManager::Instance();  // made at start-up, as the app does
    Profile& p = Profile::Instance();
    p.SetLevel(12);
    gc()->RetryLevel();
    ASSERT_TRUE(Reloaded());
    const int scheduledBefore = reminders("scheduled");
    EndBattle(false, 20);
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    EXPECT_EQ(reminders("scheduled"), scheduledBefore + 1) << "the lost-boss reminder";
    ASSERT_TRUE(Reloaded());

    p.SetLevel(5);
    gc()->RetryLevel();
    ASSERT_TRUE(Reloaded());
    EndBattle(true, 20);
    TapRefuse();
    ASSERT_TRUE(WaitFinished());
    EXPECT_GE(reminders("cancelled"), 1) << "the boss reminder goes";
    std::ifstream review(dataDir / "review.jsonl");
    std::string line;
    EXPECT_TRUE(static_cast<bool>(std::getline(review, line))) << "a review is requested after a won level 5";
}

}  // namespace
