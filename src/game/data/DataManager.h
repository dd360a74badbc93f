#pragma once
// The balance table: levels, upgrade price lists, hole growth, skins, wheel pieces and reward
// amounts. Loaded once from assets/DataManager.json; read-only at run time, except the wheel
// pieces' run-time fields (index, weight, SkinType), which the wheel fills in.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "framework/Singletons/ResourceConfig.h"
#include "game/data/HoleSkinDataList.h"
#include "game/data/SkinType.h"
#include "game/skills/SkillName.h"

ENGINE_ENUM(LevelType, Normal = 0, Bonus = 1, Boss = 2)
ENGINE_ENUM(LotteryRewardType, Gold = 0, Gem = 1, HoleSkin = 2)

struct LevelData {
    int levelID = 0;  // the number on the level-progress card
    LevelType levelType = LevelType::Normal;
    std::string bossSprite;
    int spawnLimit = 0;             // skill cards dealt; at most skills.size()
    std::vector<SkillName> skills;  // skills the selection may deal before the battle

    static void Reflect(engine::TypeBuilder<LevelData>& t) {
        t.Field("levelID", &LevelData::levelID)
            .Field("levelType", &LevelData::levelType)
            .Field("bossSprite", &LevelData::bossSprite)
            .Field("spawnLimit", &LevelData::spawnLimit)
            .Field("skills", &LevelData::skills);
    }
};

// One piece of the prize wheel.
struct LotteryPiece {
    LotteryRewardType rewardType = LotteryRewardType::Gold;
    int amount = 0;      // coins or gems won
    float chance = 100;  // relative chance, 0..100
    int iconLevel = 1;   // which icon size is shown, 1..3
    // Filled by the wheel at run time.
    int index = 0;
    double weight = 0;
    ::SkinType SkinType = ::SkinType::None;

    bool IsCurrencyReward() const {
        return rewardType == LotteryRewardType::Gem || rewardType == LotteryRewardType::Gold;
    }

    static void Reflect(engine::TypeBuilder<LotteryPiece>& t) {
        t.Field("rewardType", &LotteryPiece::rewardType)
            .Field("amount", &LotteryPiece::amount)
            .Field("chance", &LotteryPiece::chance)
            .Field("iconLevel", &LotteryPiece::iconLevel);
    }
};

struct ArmyData {
    std::string ID;    // a unit kind id
    std::string Icon;  // sprite name
    int KillCoin = 10;

    static void Reflect(engine::TypeBuilder<ArmyData>& t) {
        t.Field("ID", &ArmyData::ID).Field("Icon", &ArmyData::Icon).Field("KillCoin", &ArmyData::KillCoin);
    }
};

struct HoleLevelData {
    float HoleRadius = 1.5f;
    float RequestXp = 10;
    int TotalSecondTime = 15;

    static void Reflect(engine::TypeBuilder<HoleLevelData>& t) {
        t.Field("HoleRadius", &HoleLevelData::HoleRadius)
            .Field("RequestXp", &HoleLevelData::RequestXp)
            .Field("TotalSecondTime", &HoleLevelData::TotalSecondTime);
    }
};

struct UltimateData {};

class DataManager : public Tavo::Utils::ResourceConfig<DataManager> {
    ENGINE_ASSET(DataManager)
public:
    std::vector<std::string> ArenaIds;
    std::vector<LevelData> levelDatas;  // one row per authored level, in level order
    std::vector<int> timeLevels;        // round seconds per time-upgrade level (level k: entry k-1)
    std::vector<int> upgradeTimeLevelCoins;
    std::vector<float> SizeLevels;  // starting hole size per size-upgrade level
    std::vector<int> upgradeSizeLevelCoins;
    std::vector<int> upgradeXpLevelCoins;         // its length is also the XP upgrade's maximum level
    std::vector<float> increamentSizeByXpLevels;  // size above the start per growth step
    std::vector<float> nextLevelInGameXps;        // XP to the next growth step, per step
    std::shared_ptr<HoleSkinDataList> holeSkinDataList;
    std::vector<ArmyData> armyDatas;
    std::vector<LotteryPiece> wheelPieces;  // wheel order
    std::string goldSprite, gemSprite, chestSprite, bossSprite;
    int moreGemAmount = 2;
    int moreGemPopup = 2;
    int moreGoldAmount = 50;
    int numberGamesPlayed = 5;
    int numberLevelLost = 3;
    int timeRewardBonus = 0;    // seconds added by the timer booster
    float mutilSpeedBonus = 0;  // the speed booster's factor, shown in its caption
    int revieTime = 10;         // seconds a revive gives the round
    float rewardPopupShowDelayTime = 1.5f;

    // ---- levels. A player level L (from 1) beyond the N authored levels replays them: the
    // layout number is L for L <= N, else (L mod N) + 1; the row is (L - 1) mod N.

    // "Level" + the layout number in at least two digits ("Level05"). Throws when there are no rows.
    std::string GetLevelNameForLevel(int level) const;
    // "Battle" + the same number.
    std::string GetBattleNameFromLevel(int level) const;
    // The row for a player level; null when the table is empty.
    const LevelData* GetLevelData(int level) const;
    const std::vector<LevelData>& LevelDatas() const { return levelDatas; }

    // The first row with this id; throws std::runtime_error "Army Data not found for id: <id>".
    const ArmyData& GetArmyData(const std::string& armyID) const;

    int GetTimeRewardBonus() const { return timeRewardBonus; }
    float GetSpeedRewardBonus() const { return mutilSpeedBonus; }
    // The live pieces, shared with the wheel.
    std::vector<LotteryPiece>& GetLotteryPieces() { return wheelPieces; }
    int NumberGamesPlayed() const { return numberGamesPlayed; }
    int NumberLevelLost() const { return numberLevelLost; }
    int MoreGemAmount() const { return moreGemAmount; }
    int MoreGemPopup() const { return moreGemPopup; }
    int MoreGoldAmount() const { return moreGoldAmount; }

    // ---- upgrades (levels from 1). Values clamp the level into the table, so a level past the
    // end uses the last entry; an empty table throws. An upgrade is at its maximum once the
    // level reaches the table's length. Prices are the entry at level - 1 (0 at the least) and
    // throw std::out_of_range when the list has no such entry.
    float GetStartSize(int sizeLevel) const;
    bool IsSizeMax(int sizeLevel) const;
    int GetSizeUpgradePrice(int sizeLevel) const;
    int GetRoundTime(int timeLevel) const;  // seconds
    bool IsTimeMax(int timeLevel) const;
    int GetTimeUpgradePrice(int timeLevel) const;
    bool IsXpMax(int xpLevel) const;
    int GetXpUpgradePrice(int xpLevel) const;

    // ---- in-round growth, by growth step (from 0, clamped into the table like the values above).
    float GetGrowthSize(int step) const;  // size above the round's starting size
    float GetXpForNextStep(int step) const;

    static void Reflect(engine::TypeBuilder<DataManager>& t) {
        t.Field("ArenaIds", &DataManager::ArenaIds)
            .Field("levelDatas", &DataManager::levelDatas)
            .Field("timeLevels", &DataManager::timeLevels)
            .Field("upgradeTimeLevelCoins", &DataManager::upgradeTimeLevelCoins)
            .Field("SizeLevels", &DataManager::SizeLevels)
            .Field("upgradeSizeLevelCoins", &DataManager::upgradeSizeLevelCoins)
            .Field("upgradeXpLevelCoins", &DataManager::upgradeXpLevelCoins)
            .Field("increamentSizeByXpLevels", &DataManager::increamentSizeByXpLevels)
            .Field("nextLevelInGameXps", &DataManager::nextLevelInGameXps)
            .Field("holeSkinDataList", &DataManager::holeSkinDataList)
            .Field("armyDatas", &DataManager::armyDatas)
            .Field("wheelPieces", &DataManager::wheelPieces)
            .Field("goldSprite", &DataManager::goldSprite)
            .Field("gemSprite", &DataManager::gemSprite)
            .Field("chestSprite", &DataManager::chestSprite)
            .Field("bossSprite", &DataManager::bossSprite)
            .Field("moreGemAmount", &DataManager::moreGemAmount)
            .Field("moreGemPopup", &DataManager::moreGemPopup)
            .Field("moreGoldAmount", &DataManager::moreGoldAmount)
            .Field("numberGamesPlayed", &DataManager::numberGamesPlayed)
            .Field("numberLevelLost", &DataManager::numberLevelLost)
            .Field("timeRewardBonus", &DataManager::timeRewardBonus)
            .Field("mutilSpeedBonus", &DataManager::mutilSpeedBonus)
            .Field("revieTime", &DataManager::revieTime)
            .Field("rewardPopupShowDelayTime", &DataManager::rewardPopupShowDelayTime);
    }

private:
    int LayoutNumber(int level) const;
};
