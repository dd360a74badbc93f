#pragma once
// The XP upgrade: 0.1 more XP per swallowed item for each level above 1. Its price list alone
// sets the maximum.
#include "game/data/GameSignal.h"
#include "game/hole/upgrades/HoleUpgrade.h"

class XpUpgrade : public HoleUpgrade {
    ENGINE_COMPONENT(XpUpgrade)
public:
    // Raised after every step.
    static GameSignal OnXpUpgradeSuccess;

    static void Reflect(engine::TypeBuilder<XpUpgrade>& t) { t.Inherit<HoleUpgrade>(); }

protected:
    int ProfileLevel() const override;
    bool IsMaxLevel(int level) const override;
    int PriceForLevel(int level) const override;
    const char* LevelPrefix() const override { return "XP LVL."; }
    const char* Placement() const override { return "upgrade_power"; }
    void LevelUp() override;
    void RaiseSuccess() override { OnXpUpgradeSuccess.Invoke(); }
};
