/*
 * Checks how game tables are looked up: level rows and layout names, upgrade values and prices,
 * growth steps, lottery pieces and the hole skin catalogue. The plain tests fill a DataManager by
 * hand, so the expected values can be read off the lists beside them. The skin tests instead load
 * the DataManager asset from a fixtures folder and combine it with the skins owned in Profile.
 * Between them they fix which lookups clamp, which wrap round, which return null and which throw,
 * with the exact error text.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "TestWorld.h"
#include "engine/core/Paths.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"

namespace {

// Runs the call and returns the text of its exception, so tests can compare whole messages. The
// marker returned when nothing is thrown makes a missing error show up as a plain mismatch.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

// Appends rows with levelID 1 to n, so in a fresh table level i sits at index i - 1.
void AddLevels(DataManager& dm, int n) {
    for (int i = 1; i <= n; ++i) dm.levelDatas.push_back(LevelData{.levelID = i});
}

TEST(DataManagerLevels, LayoutNamesAndRowsPastTheTable) {
    DataManager dm;
    AddLevels(dm, 30);
    struct Case {
        int level;
        const char* layout;
        const char* battle;
        int row;
    };
    // Rows wrap as (level - 1) % 30, but past the table layouts follow level % 30 + 1, so the two
    // drift apart. Level 31 has row 0 with Level02, and level 60 has row 29 with Level01. Up to
    // level 30 the layout is the level's own number.
    const Case cases[] = {
        {1, "Level01", "Battle01", 0},   {5, "Level05", "Battle05", 4},  {12, "Level12", "Battle12", 11},
        {30, "Level30", "Battle30", 29}, {31, "Level02", "Battle02", 0}, {59, "Level30", "Battle30", 28},
        {60, "Level01", "Battle01", 29}, {61, "Level02", "Battle02", 0}, {95, "Level06", "Battle06", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(dm.GetLevelNameForLevel(c.level), c.layout);
        EXPECT_EQ(dm.GetBattleNameFromLevel(c.level), c.battle);
        ASSERT_NE(dm.GetLevelData(c.level), nullptr);
        // Comparing addresses shows that the lookup hands out the row inside the table, not a
        // copy.
        EXPECT_EQ(dm.GetLevelData(c.level), &dm.levelDatas[c.row]);
    }

    // The wrap follows the table's size: with 50 rows, 51 % 50 + 1 = 2 and 100 % 50 + 1 = 1.
    DataManager fifty;
    AddLevels(fifty, 50);
    for (auto [level, layout] : {std::pair{50, "Level50"}, {51, "Level02"}, {99, "Level50"}, {100, "Level01"}})
        EXPECT_EQ(fifty.GetLevelNameForLevel(level), layout) << "50 rows, level " << level;

    // Names are padded to at least two digits, and a level of three digits is written in full.
    DataManager big;
    AddLevels(big, 150);
    EXPECT_EQ(big.GetLevelNameForLevel(105), "Level105");
    EXPECT_EQ(big.GetBattleNameFromLevel(7), "Battle07");
}

// The two lookups fail differently on an empty table: the row lookup returns null, which a caller
// has to test for, while the name lookup throws.
TEST(DataManagerLevels, EmptyTable) {
    const DataManager dm;
    EXPECT_EQ(dm.GetLevelData(1), nullptr);
    EXPECT_EQ(ErrorOf([&] { dm.GetLevelNameForLevel(1); }),
              "DataManager: levelDatas is empty; the asset must give at least one level");
}

TEST(DataManagerLookups, ArmyData) {
    DataManager dm;
    // With a repeated id the first entry wins, so Tank gives 30 and not 99. Ids are case
    // sensitive, so "tank" is not found.
    dm.armyDatas = {{"Ninja", "", 10}, {"Tank", "", 30}, {"Tank", "", 99}};
    EXPECT_EQ(dm.GetArmyData("Tank").KillCoin, 30);
    EXPECT_EQ(ErrorOf([&] { dm.GetArmyData("tank"); }), "Army Data not found for id: tank");
}

TEST(DataManagerLookups, UpgradeValuesClampAndPricesStopAtTheList) {
    DataManager dm;
    dm.SizeLevels = {2.0f, 2.5f, 3.0f};
    dm.upgradeSizeLevelCoins = {50, 100, 150};
    dm.timeLevels = {20, 25};
    dm.upgradeTimeLevelCoins = {40, 80};
    dm.upgradeXpLevelCoins = {30, 60, 90, 120};
    // Upgrade levels count from 1, so level 2 reads index 1 of a list; level 0 is treated as level
    // 1. Values hold at the last entry, while a price past its list throws.
    struct Case {
        int level;
        float size;
        bool sizeMax;
        int sizePrice;  // -1: out of range
        int time;
        bool timeMax;
        bool xpMax;
    };
    // Level 3 is the last size, yet its price of 150 can still be read: the price lookup goes by
    // its own list, not by the max flag. Time is at its maximum from level 2 with two entries, and
    // xp from level 4 with four prices.
    const Case cases[] = {
        {0, 2.0f, false, 50, 20, false, false}, {1, 2.0f, false, 50, 20, false, false},
        {2, 2.5f, false, 100, 25, true, false}, {3, 3.0f, true, 150, 25, true, false},
        {4, 3.0f, true, -1, 25, true, true},    {9, 3.0f, true, -1, 25, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_FLOAT_EQ(dm.GetStartSize(c.level), c.size);
        EXPECT_EQ(dm.IsSizeMax(c.level), c.sizeMax);
        if (c.sizePrice < 0)
            EXPECT_THROW(dm.GetSizeUpgradePrice(c.level), std::out_of_range);
        else
            EXPECT_EQ(dm.GetSizeUpgradePrice(c.level), c.sizePrice);
        EXPECT_EQ(dm.GetRoundTime(c.level), c.time);
        EXPECT_EQ(dm.IsTimeMax(c.level), c.timeMax);
        EXPECT_EQ(dm.IsXpMax(c.level), c.xpMax);
    }
    EXPECT_EQ(dm.GetTimeUpgradePrice(2), 80);
    EXPECT_EQ(dm.GetXpUpgradePrice(4), 120);
    // The message gives the list index, which is one less than the level asked for.
    EXPECT_EQ(ErrorOf([&] { dm.GetTimeUpgradePrice(3); }),
              "DataManager: upgradeTimeLevelCoins has no entry 2 (it lists 2 prices)");

    const DataManager empty;
    EXPECT_EQ(ErrorOf([&] { empty.GetStartSize(1); }),
              "DataManager: SizeLevels is empty; the asset must give at least one entry");
    // Xp has no value list here; its maximum comes from the number of prices, so with none level 1
    // is already at the top.
    EXPECT_TRUE(empty.IsXpMax(1));
}

TEST(DataManagerLookups, GrowthStepsClampToTheirTables) {
    DataManager dm;
    dm.increamentSizeByXpLevels = {0.0f, 0.5f, 1.2f};
    dm.nextLevelInGameXps = {5, 10};
    // Steps count from 0, unlike upgrade levels. The two tables clamp separately: step 2 takes the
    // third size, 1.2, but stays at the second and last xp entry, 10.
    const std::map<int, std::pair<float, float>> expected = {
        {-1, {0.0f, 5}}, {0, {0.0f, 5}}, {1, {0.5f, 10}}, {2, {1.2f, 10}}, {7, {1.2f, 10}}};
    for (auto& [step, v] : expected) {
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_FLOAT_EQ(dm.GetGrowthSize(step), v.first);
        EXPECT_FLOAT_EQ(dm.GetXpForNextStep(step), v.second);
    }
}

TEST(DataManagerLookups, CurrencyPieces) {
    const std::pair<LotteryRewardType, bool> cases[] = {{LotteryRewardType::Gold, true},
                                                        {LotteryRewardType::Gem, true},
                                                        {LotteryRewardType::HoleSkin, false}};
    for (auto [type, currency] : cases) {
        LotteryPiece piece;
        piece.rewardType = type;
        EXPECT_EQ(piece.IsCurrencyReward(), currency) << engine::EnumName(type);
    }
    EXPECT_EQ(LotteryPiece{}.chance, 100);
    EXPECT_EQ(LotteryPiece{}.iconLevel, 1);
}

// The catalogue lookups go through the DataManager asset and the profile.
class SkinCatalogueTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The folder must be set before a test first asks for DataManager::Instance(), which loads
        // its asset from there.
        engine::Paths::SetAssetsDir(SINKHOLE_SOURCE_DIR "/tests/game_data/fixtures");
    }
    void TearDown() override {
        WorldTest::TearDown();
        // The path is static, so it is put back to keep the fixtures out of later tests.
        engine::Paths::SetAssetsDir("");
    }
    // Reduces the entries to their types, keeping order and repeats, so a list can be compared in
    // one check.
    static std::vector<SkinType> Types(const std::vector<const HoleSkinData*>& list) {
        std::vector<SkinType> out;
        for (auto* s : list) out.push_back(s->skinType);
        return out;
    }
};

TEST_F(SkinCatalogueTest, LookupsReadTheDataManagersCatalogue) {
    const HoleSkinDataList elsewhere;  // empty: the lookups still read DataManager's list
    const HoleSkinData& kitty = elsewhere.GetHoleSkinData(SkinType::Kitty);
    EXPECT_EQ(kitty.priceAmount, 900);  // the first entry of the type
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(kitty.gradientColor.topColor, (engine::Color{1.0f, 0xB2 / 255.0f, 0x6B / 255.0f, 1}));
    EXPECT_TRUE(kitty.showFixInner);
    const HoleSkinData& venom = elsewhere.GetHoleSkinData(SkinType::Pro_Venom);
    EXPECT_EQ(venom.currencyType, CurrencyType::Gem);
    EXPECT_EQ(venom.skinCategory, SkinCategory::Master);
    EXPECT_EQ(venom.gradientColor.topColor, engine::Color::White());  // record defaults
    EXPECT_EQ(venom.gradientColor.bottomColor, engine::Color::Black());
    EXPECT_EQ(ErrorOf([&] { elsewhere.GetHoleSkinData(SkinType::Pro_Dracula); }),
              "Skin Data not found  with type Pro_Dracula");
}

TEST_F(SkinCatalogueTest, SkinsNotOwned) {
    HoleSkinDataList& list = *DataManager::Instance()->holeSkinDataList;
    Profile& p = Profile::Instance();
    // The result follows catalogue order and keeps both Kitty entries; it is a list of entries,
    // not of distinct types.
    EXPECT_EQ(Types(list.GetNotOwnerSkins()), (std::vector<SkinType>{SkinType::Kitty, SkinType::Shark,
                                                                     SkinType::Pro_Venom, SkinType::Kitty}));

    std::map<SkinType, int> drawn;
    for (int i = 0; i < 300; ++i) {
        // Cleared on each pass, so a skin left from the previous draw cannot pass for a new one.
        const HoleSkinData* s = nullptr;
        ASSERT_TRUE(list.GetRandomNotOwnerSkin(s));
        ASSERT_NE(s, nullptr);
        ++drawn[s->skinType];
    }
    // Four entries but three types. If the entries are equally likely, the chance of missing a
    // given single one in 300 draws is (3/4)^300, practically nothing.
    EXPECT_EQ(drawn.size(), 3u);

    // Ownership goes by type, so one purchase removes both Kitty entries.
    p.AddHoleSkin(SkinType::Kitty);
    p.AddHoleSkin(SkinType::Pro_Venom);
    EXPECT_EQ(Types(list.GetNotOwnerSkins()), std::vector<SkinType>{SkinType::Shark});

    p.AddHoleSkin(SkinType::Shark);
    // Starts on a real entry so that the null below proves a failed draw clears the pointer.
    const HoleSkinData* s = &list.skinList[0];
    EXPECT_FALSE(list.GetRandomNotOwnerSkin(s));
    EXPECT_EQ(s, nullptr);
    EXPECT_TRUE(list.GetNotOwnerSkins().empty());
}

TEST_F(SkinCatalogueTest, MissingTableIsReportedByName) {
    // Replaces the fixtures folder set in SetUp, before anything here has loaded the table.
    engine::Paths::SetAssetsDir(dataDir.string());  // no assets here
    // The message is compared letter for letter, including its spelling and the space at the end.
    EXPECT_EQ(ErrorOf([] { DataManager::Instance(); }), "DataManager ResourceConfig not exsit ");
}

}  // namespace
