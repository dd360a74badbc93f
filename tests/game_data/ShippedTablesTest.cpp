// The shipped tables load and keep the promises other parts of the game rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

#include "TestWorld.h"
#include "framework/Singletons/TavoSetting.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"

namespace {

using ShippedTablesTest = testing_support::WorldTest;

// Seconds every round gets on top of its table value until remote configuration says otherwise.
constexpr int kRemoteExtraSeconds = 5;

// Strictly ascending: the search stops at the first neighbours where the left is not smaller, so
// {1, 2, 2} fails on its equal pair. An empty or one-element list passes, which is why sizes are
// checked separately.
template <class T>
bool Ascending(const std::vector<T>& v) {
    return std::adjacent_find(v.begin(), v.end(), [](T a, T b) { return !(a < b); }) == v.end();
}

TEST_F(ShippedTablesTest, LevelRowsFitTheStagesTutorialsAndBossLevels) {
    const DataManager& dm = *DataManager::Instance();
    const auto& rows = dm.LevelDatas();
    // These two stop the test on failure, since the later lookups go up to level 17 and the stage
    // loop steps through whole blocks of six.
    ASSERT_GE(rows.size(), 30u);
    ASSERT_EQ(rows.size() % 6, 0u) << "the last stage would be cut short";

    for (size_t i = 0; i < rows.size(); ++i) {
        const LevelData& r = rows[i];
        const int level = static_cast<int>(i) + 1;
        SCOPED_TRACE("level " + std::to_string(level));
        // Level ids count from 1 without gaps, so row 0 is level 1.
        EXPECT_EQ(r.levelID, level);
        EXPECT_LE(r.spawnLimit, static_cast<int>(r.skills.size())) << "the skill deal would run out of cards";
        // A set drops repeats, so equal sizes mean no skill is listed twice in one level.
        EXPECT_EQ(std::set<SkillName>(r.skills.begin(), r.skills.end()).size(), r.skills.size());
        if (r.levelType == LevelType::Bonus) {
            EXPECT_TRUE(r.skills.empty()) << "a bonus level has no battle";
        } else if (level >= 3) {
            // Together with the limit check above, this also means that such a level has at least
            // one skill to offer.
            EXPECT_GT(r.spawnLimit, 0) << "battles offer skills from level 3 on";
        } else {
            EXPECT_TRUE(r.skills.empty());
        }
        // Comparing the two conditions catches both mistakes: a boss level without a sprite and a
        // sprite on a level that is not a boss.
        EXPECT_EQ(r.levelType == LevelType::Boss, !r.bossSprite.empty());
    }
    for (size_t stage = 0; stage < rows.size() / 6; ++stage) {
        // Stage 0 covers levels 1 to 6, stage 1 levels 7 to 12 and stage 2 levels 13 to 18, so the
        // bosses at 5, 12 and 17 checked below are the ones for the first three stages.
        const auto first = rows.begin() + stage * 6;
        EXPECT_EQ(std::count_if(first, first + 6,
                                [](const LevelData& r) { return r.levelType == LevelType::Boss; }),
                  1)
            << "stage " << stage + 1;
    }
    // The first four levels teach swiping, upgrades and skills: each needs a battle level.
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(dm.GetLevelData(level)->levelType, LevelType::Normal) << level;
    // The boss reminders and the level-5 offer are tied to these levels.
    for (int level : {5, 12, 17}) EXPECT_EQ(dm.GetLevelData(level)->levelType, LevelType::Boss) << level;
}

TEST_F(ShippedTablesTest, UpgradeAndGrowthTablesAgree) {
    const DataManager& dm = *DataManager::Instance();
    const GameSetting& gs = *GameSetting::Instance();

    // A size or time step added without its price, or a price without its step, fails here.
    EXPECT_EQ(dm.SizeLevels.size(), dm.upgradeSizeLevelCoins.size());
    EXPECT_EQ(dm.timeLevels.size(), dm.upgradeTimeLevelCoins.size());
    EXPECT_GE(dm.upgradeXpLevelCoins.size(), 2u);
    for (auto* list : {&dm.upgradeSizeLevelCoins, &dm.upgradeTimeLevelCoins, &dm.upgradeXpLevelCoins}) {
        // With the list ascending, a first price above zero means that every price is above zero.
        EXPECT_TRUE(Ascending(*list));
        EXPECT_GT(list->front(), 0);
    }
    EXPECT_TRUE(Ascending(dm.SizeLevels));
    EXPECT_TRUE(Ascending(dm.timeLevels));
    // The list is ascending, so its two ends bound all of it: with the 5 extra seconds, table
    // values must lie between 15 and 35 for a round of 20 to 40 seconds.
    EXPECT_GE(dm.timeLevels.front() + kRemoteExtraSeconds, 20);
    EXPECT_LE(dm.timeLevels.back() + kRemoteExtraSeconds, 40);
    EXPECT_GE(gs.levelTimeForBonus + kRemoteExtraSeconds, 20);
    EXPECT_LE(gs.levelTimeForBonus + kRemoteExtraSeconds, 40);
    // The bonus size is a level number counted from 1, so the size of the list is itself a valid
    // value.
    EXPECT_GE(gs.levelSizeForBonus, 1);
    EXPECT_LE(gs.levelSizeForBonus, static_cast<int>(dm.SizeLevels.size()));

    ASSERT_GE(dm.increamentSizeByXpLevels.size(), 6u);
    EXPECT_EQ(dm.increamentSizeByXpLevels[0], 0.0f) << "step 0 is the round's starting size";
    EXPECT_TRUE(Ascending(dm.increamentSizeByXpLevels));
    ASSERT_GE(dm.nextLevelInGameXps.size(), 5u);
    // A first threshold of zero would already be met with no experience gained.
    EXPECT_GT(dm.nextLevelInGameXps.front(), 0.0f);
    EXPECT_TRUE(Ascending(dm.nextLevelInGameXps));

    EXPECT_GT(dm.GetTimeRewardBonus(), 0);
    // The bonus is a ratio and not a difference: speeds of 6 and 9, say, would need a bonus of
    // 1.5.
    EXPECT_FLOAT_EQ(dm.GetSpeedRewardBonus(), gs.HoleBoosterSpeed / gs.HoleSpeed)
        << "the speed booster's caption must state what the booster does";
    EXPECT_GT(dm.revieTime, 0);
}

TEST_F(ShippedTablesTest, SkinCatalogueCoversEverySkinOnce) {
    const DataManager& dm = *DataManager::Instance();
    ASSERT_TRUE(dm.holeSkinDataList);
    const auto& skins = dm.holeSkinDataList->skinList;
    std::set<SkinType> types;
    // Rim colours are compared by exact red, green and blue; alpha is left out, so two skins that
    // differ in alpha alone count as sharing a colour.
    std::set<std::tuple<float, float, float>> rims;
    std::set<SkinCategory> tabs;
    for (const HoleSkinData& s : skins) {
        SCOPED_TRACE(engine::EnumName(s.skinType));
        EXPECT_TRUE(types.insert(s.skinType).second) << "listed twice";
        const engine::Color& top = s.gradientColor.topColor;
        rims.insert({top.r, top.g, top.b});
        tabs.insert(s.skinCategory);
        EXPECT_FALSE(s.skinSprite.empty());
        // This holds both ways: None must be free and every other skin must have a price.
        EXPECT_EQ(s.priceAmount > 0, s.skinType != SkinType::None);
    }
    // None is the hole's look before any skin is equipped, so it needs an entry too.
    EXPECT_EQ(types.size(), engine::EnumValues<SkinType>().size());
    EXPECT_EQ(rims.size(), skins.size()) << "two skins share a rim colour";
    // Each of three different categories must hold at least one skin.
    EXPECT_EQ(tabs.size(), 3u);
}

TEST_F(ShippedTablesTest, WheelPieces) {
    DataManager& dm = *DataManager::Instance();
    const auto& pieces = dm.GetLotteryPieces();
    EXPECT_EQ(pieces.size(), 8u);
    // A piece that gives no currency is counted as a skin piece and needs no amount.
    int skinPieces = 0;
    for (const LotteryPiece& p : pieces) {
        EXPECT_GT(p.chance, 0.0f);
        EXPECT_LE(p.chance, 100.0f);
        EXPECT_GE(p.iconLevel, 1);
        EXPECT_LE(p.iconLevel, 3);
        if (p.IsCurrencyReward())
            EXPECT_GT(p.amount, 0);
        else
            ++skinPieces;
    }
    EXPECT_GE(skinPieces, 1);
}

TEST_F(ShippedTablesTest, GameSettingAndFrameworkSettings) {
    const GameSetting& gs = *GameSetting::Instance();
    EXPECT_FLOAT_EQ(gs.incrementSpeedBySizeCurve.Evaluate(0), 0);
    EXPECT_FLOAT_EQ(gs.incrementSpeedBySizeCurve.Evaluate(1), 1);
    float prev = 0;
    // Starting from zero, each sample may equal the one before but not fall below it. The step
    // adds up rounding errors, so the end of the curve at 1 is checked on its own above.
    for (float t = 0.05f; t <= 1.0f; t += 0.05f) {
        const float v = gs.incrementSpeedBySizeCurve.Evaluate(t);
        EXPECT_GE(v, prev) << "a bigger hole is never slower, t=" << t;
        prev = v;
    }
    EXPECT_GT(gs.BattleGrid.spacingX, 0);
    EXPECT_GT(gs.BattleGrid.spacingZ, 0);
    EXPECT_LT(gs.BattleGrid.spacingZ, gs.ArmyBattleOffset) << "the elite row stays behind the centre";
    EXPECT_GT(gs.HoleBoosterSpeed, gs.HoleSpeed);
    EXPECT_FLOAT_EQ(Tavo::TavoSetting::Instance()->DebugTextDuration(), 3);
}

}  // namespace
