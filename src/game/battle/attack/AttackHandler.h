#pragma once
// What one hit of a unit's attack does. A unit template carries one handler in its children;
// the unit calls it at every hit moment of its attack clip while it has an attack target.
// Handlers read the attacker's Damage, positions and facing, and hurt only through
// Unit::TakeDamage.
#include "engine/core/Component.h"

class Unit;

class AttackHandler : public engine::Component {
    ENGINE_COMPONENT(AttackHandler)
public:
    virtual void HandleAttack(Unit* attacker, Unit* target) = 0;
};
