/*
 * Keeps one tree of units per side and sends each query to the tree of the asker's opponents. The
 * manager that awoke last is the one Instance returns.
 */
#include "game/battle/targeting/FindNearestUnitManager.h"

#include "engine/content/Reflection.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(FindNearestUnitManager)

namespace {
engine::Ref<FindNearestUnitManager>& InstanceRef() {
    static engine::Ref<FindNearestUnitManager> ref = [] {
        // Registered once, on first use; after a reset Instance gives null until a manager awakes.
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<FindNearestUnitManager>();
    }();
    return ref;
}
}  // namespace

FindNearestUnitManager* FindNearestUnitManager::Instance() { return InstanceRef().get(); }

void FindNearestUnitManager::Awake() { InstanceRef() = this; }

void FindNearestUnitManager::OnDestroy() {
    // An older manager destroyed late must not clear a newer one's registration.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void FindNearestUnitManager::UpdatePosition() {
    armies.UpdatePositions();
    enimies.UpdatePositions();
}

void FindNearestUnitManager::RefreshPositions() {
    armies.RefreshPositions();
    enimies.RefreshPositions();
}

Unit* FindNearestUnitManager::FindNearestEnemy(const Unit* source) const {
    return (source->Team() == Team::Enemy ? armies : enimies).FindInRange(source);
}

void FindNearestUnitManager::InsetArmy(Unit* army) { armies.Add(army); }
