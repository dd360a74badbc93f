#pragma once
// The size upgrade: a bigger hole at the start of the round (DataManager.SizeLevels), and a
// short camera shake when bought.
#include "engine/core/Object.h"
#include "game/data/GameSignal.h"
#include "game/hole/upgrades/HoleUpgrade.h"

namespace engine {
class CameraImpulseSource;
}

class SizeUpgrade : public HoleUpgrade {
    ENGINE_COMPONENT(SizeUpgrade)
public:
    static constexpr const char* kMismatchMessage = "SIZE UPGRADE LIST NOT MATCH WITH PRICES";
    // Raised after every step; the hole grows to the new starting size.
    static GameSignal OnSizeUpgradeSuccess;
    // The hole level-up shake, fired with every step (none when unset).
    engine::Ref<engine::CameraImpulseSource> holeLevelupImpulse;

    static void Reflect(engine::TypeBuilder<SizeUpgrade>& t);

protected:
    int ProfileLevel() const override;
    bool IsMaxLevel(int level) const override;
    int PriceForLevel(int level) const override;
    const char* LevelPrefix() const override { return "SIZE LVL."; }
    const char* Placement() const override { return "upgrade_size"; }
    void CheckTables() const override;
    void LevelUp() override;
    void RaiseSuccess() override { OnSizeUpgradeSuccess.Invoke(); }
};
