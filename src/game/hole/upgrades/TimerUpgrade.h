#pragma once
// The time upgrade: a longer round (DataManager.timeLevels).
#include "game/data/GameSignal.h"
#include "game/hole/upgrades/HoleUpgrade.h"

class TimerUpgrade : public HoleUpgrade {
    ENGINE_COMPONENT(TimerUpgrade)
public:
    static constexpr const char* kMismatchMessage = "TIME UPGRADE LIST NOT MATCH WITH PRICES";
    // Raised after every step; the hole restarts its clock with the new full length.
    static GameSignal OnTimeUpgradeSuccess;

    static void Reflect(engine::TypeBuilder<TimerUpgrade>& t) { t.Inherit<HoleUpgrade>(); }

protected:
    int ProfileLevel() const override;
    bool IsMaxLevel(int level) const override;
    int PriceForLevel(int level) const override;
    const char* LevelPrefix() const override { return "TIMER LVL."; }
    const char* Placement() const override { return "upgrade_time"; }
    void CheckTables() const override;
    void LevelUp() override;
    void RaiseSuccess() override { OnTimeUpgradeSuccess.Invoke(); }
};
