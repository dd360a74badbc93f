/*
 * Indexes the UnitStats assets by unit id at Init and answers lookups from that map afterwards.
 * Each id is checked before it is stored, so a bad asset throws and leaves only the ones before it
 * registered.
 */
#include "game/level/AssetManager.h"

#include <stdexcept>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_TYPE(AssetManager)

void AssetManager::Init() {
    engine::Debug::Log("Start Load UnitStats");
    for (const auto& stats : engine::Resources::LoadAll<UnitStats>("UnitStats")) {
        const std::string& id = stats->UnitID;
        if (id.empty()) throw std::runtime_error(stats->name + "  not setup id");
        if (!UnitIds::Contains(id)) throw std::runtime_error(stats->name + "  wrong name");
        if (unitStatsDic.count(id)) throw std::runtime_error(stats->name + "  same unit id with other");
        unitStatsDic.emplace(id, stats);
        engine::Debug::LogDebug("Loaded " + stats->name + " with id " + id);
    }
    engine::Debug::Log("Load " + std::to_string(unitStatsDic.size()) + " UnitStats Loaded");
}

const UnitStats& AssetManager::GetStats(const std::string& unitID) const {
    // A find instead of operator[], which would insert a null entry for an unknown id and cannot
    // be used on a const map.
    auto it = unitStatsDic.find(unitID);
    if (it == unitStatsDic.end())
        throw std::out_of_range("The given key '" + unitID + "' was not present in the dictionary.");
    return *it->second;
}
