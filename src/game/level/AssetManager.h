#pragma once
// Every unit kind's configuration, by kind id, loaded once from the UnitStats assets under
// "UnitStats". Survives scene loads.
#include <map>
#include <memory>
#include <string>

#include "framework/Singletons/LazySingleton.h"
#include "game/battle/UnitStats.h"

class AssetManager : public LazySingleton<AssetManager> {
    ENGINE_COMPONENT(AssetManager)
public:
    std::map<std::string, std::shared_ptr<UnitStats>> unitStatsDic;

    // Registers every UnitStats in load order. An asset with an empty, unknown or repeated
    // UnitID stops the registration with "<asset>  not setup id", "<asset>  wrong name" or
    // "<asset>  same unit id with other".
    void Init() override;

    // The kind's stats; a kind that was never registered is a missing-key error.
    const UnitStats& GetStats(const std::string& unitID) const;
};
