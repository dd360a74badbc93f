// The bot plays a real round of the first level through the input layer.
#include <algorithm>

#include "HoleFixture.h"
#include "engine/ui/Text.h"
#include "game/data/LevelProgressManager.h"
#include "game/flow/GameUI.h"
#include "game/data/DataManager.h"
#include "game/hole/AutoplayBot.h"
#include "meta/Autoplay/MetaAutoplay.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"

using namespace hole_testing;

namespace {

class AutoplayTest : public HoleRoundTest {
protected:
    // A player past the tutorials, back at the menu of `level`.
    void StartAt(int level, int coins, int lost, bool canSpin) {
        Profile& p = Profile::Instance();
        p.SetLevel(level);
        p.SetCoinAmount(coins);
        p.SetNumberLevelLost(lost);
        p.SetCanSpin(canSpin);
        p.SetIsHoleUpgradeTutorialComplete(true);
        p.SetIsUpgradeOutOfMoneyComplete(true);
        gc()->RetryLevel();
        ASSERT_TRUE(ReloadedToMenu());
    }
    MetaAutoplay* AddBots(std::vector<std::string>& lines) {
        auto* go = world->CreateGameObject("AutoplayBot");
        go->AddComponent<AutoplayBot>();
        auto* meta = go->AddComponent<MetaAutoplay>();
        meta->shop = false;
        meta->onReport = [&lines](const std::string& l) { lines.push_back(l); };
        return meta;
    }
};

TEST_F(AutoplayTest, TheBotTapsInSteersAndReportsTheRound) {
    auto* bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
    const int total = level()->ItemCount();
    ASSERT_GT(total, 0);
    ASSERT_TRUE(RunUntil([&] { return !bot->reports.empty(); }, 60 * 120)) << "no report";
    const AutoplayBot::RoundReport& r = bot->reports.front();
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(r.total, total);
    EXPECT_EQ(r.swallowed, static_cast<int>(hole()->collectedItems.size()));
    EXPECT_GE(r.swallowed, total / 2) << AutoplayBot::Format(r);
    EXPECT_GT(r.growthSteps, 0);
    EXPECT_GT(r.frames, 60);
    EXPECT_TRUE(log.Contains(AutoplayBot::Format(r)));
    std::printf("%s\n", AutoplayBot::Format(r).c_str());
}

// Window frames come from the clock and may each be as long as the cap allows. The bot's
// press then outlasts its wait for the menu to take it in one frame, and the menu starts the
// round just after the bot gave the tap up; it once stood by in the running round for ever.
TEST_F(AutoplayTest, TheBotPlaysARoundTheMenuStartedAfterItGaveItsTapUp) {
    // Created before the scene, as the app's bot is, so it runs ahead of the controller.
    auto* bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
    engine::DontDestroyOnLoad(bot->gameObject());
    gc()->RetryLevel();
    ASSERT_TRUE(ReloadedToMenu());
    world->SetClock(std::make_unique<engine::FixedClock>(0.4));
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 60)) << "the round never started";
    ASSERT_TRUE(RunUntil([&] { return !bot->reports.empty(); }, 60 * 20)) << "the bot never played the round";
    EXPECT_GT(bot->reports.front().swallowed, 0) << AutoplayBot::Format(bot->reports.front());
}

// The bot answers the revive offer through the popup's buttons, as its setting says.
TEST_F(AutoplayTest, TheBotTakesOrRefusesTheReviveBySetting) {
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accept" : "decline");
        if (accept) {
            gc()->RetryLevel();
            ASSERT_TRUE(ReloadedToMenu());
        }
        ClearLevel();
        AddUnit("Ninja", HolePos() + engine::Vector3(12, 0, 12));
        AddUnit("Ninja", HolePos() + engine::Vector3(-12, 0, 12));
        auto* bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
        bot->acceptRevive = accept;
        ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 600));
        hole()->SetTime(1);
        if (accept) {
            // Taken: the clock restarts with the video's seconds and the round goes on.
            ASSERT_TRUE(RunUntil([&] { return hole()->currentTime > 2; }, 600)) << "the revive was not taken";
            EXPECT_TRUE(InState(GameState::Hole));
            EXPECT_TRUE(bot->reports.empty());
            hole()->SetTime(1);
        }
        ASSERT_TRUE(RunUntil([&] { return !bot->reports.empty(); }, 600));
        const auto expected = accept ? AutoplayBot::RoundReport::Revive::Accepted
                                     : AutoplayBot::RoundReport::Revive::Declined;
        EXPECT_EQ(bot->reports.front().revive, expected) << AutoplayBot::Format(bot->reports.front());
        EXPECT_NE(AutoplayBot::Format(bot->reports.front()).find(accept ? "revive accepted" : "revive declined"),
                  std::string::npos);
        world->Destroy(bot->gameObject());
    }
}

TEST(AutoplayFits, AnItemFitsWhenItsTwoSmallestSidesPassTheOpening) {
    struct Case {
        engine::Vector3 size;
        float opening;
        bool fits;
    } cases[] = {{{0.6f, 1.44f, 0.6f}, 1.9f, true},
                 {{1.6f, 1.1f, 2.1f}, 1.9f, false},
                 {{1.6f, 1.1f, 2.1f}, 2.3f, true},
                 {{2, 2, 2}, 2.9f, false},
                 {{2, 2, 2}, 3.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(AutoplayBot::Fits(c.size, c.opening), c.fits)
            << c.size.x << " " << c.size.y << " " << c.size.z;
}

// A bonus level ends in the reward popup, which the bot answers; its line names the outcome.
TEST_F(AutoplayTest, TheBotTakesABonusLevelsRewardAndReportsItsEnd) {
    Profile::Instance().SetLevel(6);
    Profile::Instance().SetIsHoleUpgradeTutorialComplete(true);
    Profile::Instance().SetIsUpgradeOutOfMoneyComplete(true);
    gc()->RetryLevel();
    ASSERT_TRUE(ReloadedToMenu());
    ASSERT_TRUE(level()->IsLevelBonus());
    auto* bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
    const int coins = Profile::Instance().CoinAmount();
    ASSERT_TRUE(RunUntil([&] { return !bot->levelEnds.empty(); }, 60 * 240)) << "no level end";
    const UIRewardPopup::LevelEnd& e = bot->levelEnds[0];
    EXPECT_EQ(e.level, 6);
    EXPECT_EQ(e.outcome, UIRewardPopup::LevelEnd::Outcome::Bonus);
    EXPECT_GT(e.coins, 0);
    EXPECT_EQ(e.nextLevel, 7);
    EXPECT_EQ(Profile::Instance().CoinAmount(), coins + e.coins);
    // The game screen counted them up during the round.
    ASSERT_TRUE(gc()->gameUI);
    EXPECT_TRUE(gc()->gameUI->BonusCoinGroup->activeSelf());
    EXPECT_EQ(gc()->gameUI->LevelBonusCoinText->text, std::to_string(e.coins));
    EXPECT_TRUE(log.Contains(AutoplayBot::Format(e)));
    std::printf("%s\n", AutoplayBot::Format(e).c_str());
}

// The stage bar follows the bot across a stage's end: from the last level of the first stage
// (a bonus level) to the first of the second, the bar turns over to levels 7 to 12.
TEST_F(AutoplayTest, AfterTheBotsLevelsTheStageBarShowsTheStageReached) {
    Profile& p = Profile::Instance();
    p.SetLevel(6);
    p.SetIsHoleUpgradeTutorialComplete(true);
    p.SetIsUpgradeOutOfMoneyComplete(true);
    gc()->RetryLevel();
    ASSERT_TRUE(ReloadedToMenu());
    auto* bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
    ASSERT_TRUE(RunUntil([&] { return !bot->levelEnds.empty(); }, 60 * 240)) << "no level end";
    ASSERT_TRUE(ReloadedToMenu());
    ASSERT_EQ(p.Level(), 7);
    // The bot starts the next round as soon as the home screen lets it.
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 60 * 30));
    auto* bar = world->FindObjectOfType<LevelProgressManager>(true);
    ASSERT_NE(bar, nullptr);
    std::vector<int> shown;
    for (auto& card : bar->uiProgressList) shown.push_back(card->level);
    EXPECT_EQ(shown, (std::vector<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(p.PrevLevelProgress(), 7);
}

// Before the round the meta bot taps the upgrade buttons, cheapest step first, until the next
// step costs more than is left; the round then starts with the upgraded hole.
TEST_F(AutoplayTest, TheMetaBotBuysTheCheapestUpgradesTheCoinsCoverBeforeTheRound) {
    const DataManager& dm = *DataManager::Instance();
    const int first = dm.upgradeXpLevelCoins[0] + dm.upgradeSizeLevelCoins[0] + dm.upgradeTimeLevelCoins[0];
    const int second = std::min({dm.upgradeXpLevelCoins[1], dm.upgradeSizeLevelCoins[1], dm.upgradeTimeLevelCoins[1]});
    ASSERT_GT(second, 10);
    StartAt(7, first + second - 10, 0, false);
    std::vector<std::string> lines;
    MetaAutoplay* meta = AddBots(lines);
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 60 * 30)) << "the round never started";
    const Profile& p = Profile::Instance();
    EXPECT_EQ(p.SizeLevel(), 2);
    EXPECT_EQ(p.TimeLevel(), 2);
    EXPECT_EQ(p.XpLevel(), 2);
    EXPECT_EQ(p.CoinAmount(), second - 10);
    EXPECT_EQ(meta->upgradesBought, 3);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Autoplay upgrades: level 7, size 2, time 2, xp 2 for " + std::to_string(first) + " coins"),
              lines.end());
    // Off: nothing is bought.
    meta->upgrades = false;
    const int before = p.CoinAmount() + 500;
    Profile::Instance().SetCoinAmount(before);
    gc()->RetryLevel();
    ASSERT_TRUE(ReloadedToMenu());
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 60 * 30));
    EXPECT_EQ(p.CoinAmount(), before);
    EXPECT_EQ(p.SizeLevel(), 2);
}

// After a second loss the booster offer covers the home screen; with a free spin due as well,
// the bot once waited on a wheel it could not open. It closes the (video) offer and plays.
TEST_F(AutoplayTest, TheMetaBotClosesTheBoosterOfferThatCoversTheHomeScreen) {
    Profile::Instance().SetUseFreeThreeBooster(true);
    StartAt(16, 0, 2, true);
    ASSERT_TRUE(UIAdditionalPowersPopup::Instance && UIAdditionalPowersPopup::Instance->gameObject()->activeInHierarchy());
    std::vector<std::string> lines;
    AddBots(lines);
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::Hole); }, 60 * 40)) << "the bot is stuck in the menu";
    const std::vector<std::string> sent = analytics->Names();
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "buff_all_level_16"), sent.end()) << "the video was taken";
}

}  // namespace
