/*
 * Passes trigger entries on a unit's reach sphere to a callback, and holds the GameUtils helpers
 * that build the sphere and pick a unit's avoidance priority and collision layer. The component is
 * added to the new object after the sphere, so the collider its Awake looks up is already there.
 */
#include "game/battle/RangeCollision.h"

#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "framework/Helpers/GameUtils.h"
#include "framework/Helpers/Layers.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitStats.h"

ENGINE_REGISTER_TYPE(RangeCollision)

void RangeCollision::Awake() { mCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>()); }

void RangeCollision::OnTriggerEnter(engine::Collider* other) {
    // Entries are dropped until onTrigger is set; CreateRangeCollision returns it unset.
    if (onTrigger) onTrigger(other);
}

void RangeCollision::Active() {
    if (mCollider) mCollider->setEnabled(true);
}

void RangeCollision::DeActive() {
    if (mCollider) mCollider->setEnabled(false);
}

// ---------------------------------------------------------------------------- GameUtils
int GameUtils::GetAgentProperty(const UnitStats& stats) {
    // IsSuper outranks the type: a super Range unit gets 2, not 80.
    if (stats.IsSuper) return 2;
    switch (stats.unitType) {
        case UnitType::Boss: return 1;
        case UnitType::Range: return 80;
        default: return 50;
    }
}

// Chosen by the side to be detected: an Enemy unit gets CollisionWithArmy.
int GameUtils::GetCollisionWithEnemyLayer(const Unit* unit) {
    return unit->Team() == Team::Enemy ? Layers::CollisionWithArmy : Layers::CollisionWithEnemy;
}

RangeCollision* GameUtils::CreateRangeCollision(Unit* unit) {
    engine::GameObject* go = unit->world()->CreateGameObject("rangeCollision");
    go->setLayer(unit->gameObject()->layer());
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->setIsKinematic(true);
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->setIsTrigger(true);
    // The range is a distance from the unit, so the sphere is twice as wide: range 3 gives scale
    // 6.
    const float size = 2.0f * static_cast<float>(unit->Stats->AttackRange);
    go->transform()->setLocalScale(engine::Vector3(size, size, size));
    go->transform()->SetParent(unit->transform(), false);
    go->transform()->setLocalPosition(engine::Vector3(0, 1, 0));
    go->setLayer(GetCollisionWithEnemyLayer(unit));
    return go->AddComponent<RangeCollision>();
}
