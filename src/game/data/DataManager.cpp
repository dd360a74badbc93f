/*
 * Answers balance questions from the tables loaded into the asset. Value lookups go through
 * Clamped and price lookups through Price, so the two treat a level past the end differently: the
 * first repeats the last entry, the second throws. Level names and level rows wrap around the
 * authored levels instead.
 */
#include "game/data/DataManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

template <class T>
const T& Clamped(const std::vector<T>& list, int index, const char* listName) {
    // Checked first because an empty list would give std::clamp an upper bound of -1, below its
    // lower one.
    if (list.empty())
        throw std::runtime_error(std::string("DataManager: ") + listName +
                                 " is empty; the asset must give at least one entry");
    return list[std::clamp(index, 0, static_cast<int>(list.size()) - 1)];
}

int Price(const std::vector<int>& prices, int level, const char* listName) {
    // With three prices, levels 0 and 1 read entry 0, level 3 reads entry 2 and level 4 throws.
    const int i = std::max(level - 1, 0);
    if (i >= static_cast<int>(prices.size()))
        throw std::out_of_range(std::string("DataManager: ") + listName + " has no entry " +
                                std::to_string(i) + " (it lists " + std::to_string(prices.size()) +
                                " prices)");
    return prices[i];
}

}  // namespace

int DataManager::LayoutNumber(int level) const {
    const int n = static_cast<int>(levelDatas.size());
    if (n == 0)
        throw std::runtime_error("DataManager: levelDatas is empty; the asset must give at least one level");
    // With 10 rows, level 10 gives 10, level 11 gives 2 and level 20 gives 1.
    return level <= n ? level : level % n + 1;
}

std::string DataManager::GetLevelNameForLevel(int level) const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Level%02d", LayoutNumber(level));
    return buf;
}

std::string DataManager::GetBattleNameFromLevel(int level) const {
    char buf[24];
    std::snprintf(buf, sizeof buf, "Battle%02d", LayoutNumber(level));
    return buf;
}

const LevelData* DataManager::GetLevelData(int level) const {
    const int n = static_cast<int>(levelDatas.size());
    if (n == 0) return nullptr;
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // with 10 rows, level 0 gives -1, then 9, the last row.
    return &levelDatas[((level - 1) % n + n) % n];
}

const ArmyData& DataManager::GetArmyData(const std::string& armyID) const {
    for (auto& a : armyDatas)
        if (a.ID == armyID) return a;
    throw std::runtime_error("Army Data not found for id: " + armyID);
}

float DataManager::GetStartSize(int sizeLevel) const {
    return Clamped(SizeLevels, sizeLevel - 1, "SizeLevels");
}
bool DataManager::IsSizeMax(int sizeLevel) const {
    // The limit comes from the sizes, not the prices: five sizes allow upgrades from levels 1 to
    // 4, which need four prices.
    return sizeLevel >= static_cast<int>(SizeLevels.size());
}
int DataManager::GetSizeUpgradePrice(int sizeLevel) const {
    return Price(upgradeSizeLevelCoins, sizeLevel, "upgradeSizeLevelCoins");
}

int DataManager::GetRoundTime(int timeLevel) const {
    return Clamped(timeLevels, timeLevel - 1, "timeLevels");
}
bool DataManager::IsTimeMax(int timeLevel) const {
    return timeLevel >= static_cast<int>(timeLevels.size());
}
int DataManager::GetTimeUpgradePrice(int timeLevel) const {
    return Price(upgradeTimeLevelCoins, timeLevel, "upgradeTimeLevelCoins");
}

bool DataManager::IsXpMax(int xpLevel) const {
    return xpLevel >= static_cast<int>(upgradeXpLevelCoins.size());
}
int DataManager::GetXpUpgradePrice(int xpLevel) const {
    return Price(upgradeXpLevelCoins, xpLevel, "upgradeXpLevelCoins");
}

float DataManager::GetGrowthSize(int step) const {
    // Steps count from 0, so unlike the upgrade levels they index the table directly.
    return Clamped(increamentSizeByXpLevels, step, "increamentSizeByXpLevels");
}
float DataManager::GetXpForNextStep(int step) const {
    return Clamped(nextLevelInGameXps, step, "nextLevelInGameXps");
}

ENGINE_REGISTER_TYPE(DataManager)
