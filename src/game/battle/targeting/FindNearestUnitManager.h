#pragma once
// Target finding for the battle: one tree per side. The battle manager rebuilds both every
// frame; a chasing unit asks for the earliest-added living opponent within its reach.
// Units are never taken out during a battle: the dead stay and are skipped.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/battle/targeting/KdTree.h"

class Unit;

class FindNearestUnitManager : public engine::Component {
    ENGINE_COMPONENT(FindNearestUnitManager)
public:
    static FindNearestUnitManager* Instance();

    KdTree armies{false};
    KdTree enimies{false};

    template <class List>
    void Init(const List& armyList, const List& enemyList) {
        armies.AddAll(armyList);
        enimies.AddAll(enemyList);
    }
    // Rebuilds both trees from where the units stand now.
    void UpdatePosition();
    // Re-reads positions without rebuilding (the start of the battle manager's frame).
    void RefreshPositions();
    // FindInRange on the opposing side's tree.
    Unit* FindNearestEnemy(const Unit* source) const;
    void InsetArmy(Unit* army);

    void Awake() override;
    void OnDestroy() override;
};
