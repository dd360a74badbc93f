#pragma once
// The attack handlers a unit template can carry (one each): a blow on the target, a blow on
// everyone around a point, a shot, a trigger the boss's clip sweeps, and the robot boss's
// two-stage volley. A shot flies on the attacker's damage layer (10 for an enemy, 15 for an
// army unit), so it can only meet the other side.
#include <string>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/battle/attack/AttackHandler.h"

namespace engine {
class Transform;
}
class TriggerDamageToUnit;
class Unit;

class MeleeAttackHandler : public AttackHandler {
    ENGINE_COMPONENT(MeleeAttackHandler)
public:
    // The target takes the attacker's damage, pushed back from where it faces.
    void HandleAttack(Unit* attacker, Unit* target) override;
    static void Reflect(engine::TypeBuilder<MeleeAttackHandler>&) {}
};

class MeleeAttackAoeHandler : public AttackHandler {
    ENGINE_COMPONENT(MeleeAttackAoeHandler)
public:
    float radius = 1;  // around the handler's object, where the blow lands
    // Every unit on the target's layer within `radius` takes the damage; logs
    // "Aoe damage to <n>".
    void HandleAttack(Unit* attacker, Unit* target) override;
    static void Reflect(engine::TypeBuilder<MeleeAttackAoeHandler>& t) { t.Field("radius", &MeleeAttackAoeHandler::radius); }
};

class ProjectileAttackHandler : public AttackHandler {
    ENGINE_COMPONENT(ProjectileAttackHandler)
public:
    float speed = 20;
    std::string ID;  // the projectile's pool
    engine::Ref<engine::Transform> shootPoint;
    // A pooled projectile armed with the attacker's damage, fired at the target's centre.
    void HandleAttack(Unit* attacker, Unit* target) override;
    static void Reflect(engine::TypeBuilder<ProjectileAttackHandler>& t) {
        t.Field("speed", &ProjectileAttackHandler::speed)
            .Field("ID", &ProjectileAttackHandler::ID)
            .Field("shootPoint", &ProjectileAttackHandler::shootPoint);
    }
};

class TriggerDamageAttackHandler : public AttackHandler {
    ENGINE_COMPONENT(TriggerDamageAttackHandler)
public:
    engine::Ref<TriggerDamageToUnit> triggerDamager;
    engine::Ref<Unit> boss;
    // Nothing: the boss's clip switches the trigger on and off.
    void HandleAttack(Unit*, Unit*) override {}
    void Start() override;
    static void Reflect(engine::TypeBuilder<TriggerDamageAttackHandler>& t) {
        t.Field("triggerDamager", &TriggerDamageAttackHandler::triggerDamager).Field("boss", &TriggerDamageAttackHandler::boss);
    }
};

// Six bullets from alternating hands 0.3 s apart, then rockets at the army around it. Each
// hit moment starts the volley over, so hit moments less than 1.8 s apart never get to the
// rockets.
class RoboBossAttackHandler : public AttackHandler {
    ENGINE_COMPONENT(RoboBossAttackHandler)
public:
    std::string bulletID;
    engine::Ref<engine::Transform> rightHand, leftHand, rocketPoint;
    int RocketDamage = 1000;
    std::string rocketID;
    int rocketNumber = 4;
    float targetRandomRadius = 0.2f;
    uint32_t armyLayer = 0;
    float bulletSpeed = 30;
    float rocketSpeed = 15;
    engine::PrefabRef groundLockTarget;  // the marker where a rocket will land
    engine::Ref<Unit> attacker, target;

    void HandleAttack(Unit* attacker, Unit* target) override;
    // A rocket from rocketPoint toward `end`, with its ground marker.
    void FireRocket(const engine::Vector3& end);
    static void Reflect(engine::TypeBuilder<RoboBossAttackHandler>& t) {
        t.Field("bulletID", &RoboBossAttackHandler::bulletID)
            .Field("rightHand", &RoboBossAttackHandler::rightHand)
            .Field("leftHand", &RoboBossAttackHandler::leftHand)
            .Field("rocketPoint", &RoboBossAttackHandler::rocketPoint)
            .Field("RocketDamage", &RoboBossAttackHandler::RocketDamage)
            .Field("rocketID", &RoboBossAttackHandler::rocketID)
            .Field("rocketNumber", &RoboBossAttackHandler::rocketNumber)
            .Field("targetRandomRadius", &RoboBossAttackHandler::targetRandomRadius)
            .Field("armyLayer", &RoboBossAttackHandler::armyLayer)
            .Field("bulletSpeed", &RoboBossAttackHandler::bulletSpeed)
            .Field("rocketSpeed", &RoboBossAttackHandler::rocketSpeed)
            .Field("groundLockTarget", &RoboBossAttackHandler::groundLockTarget);
    }

private:
    engine::Routine Volley();
    engine::Coroutine volley_;
};
