#pragma once
// What a shot or an area does to the units it meets. Layers choose whom they can meet: a
// damage object on CollisionWithArmy (10) reaches army units, one on CollisionWithEnemy (15)
// enemy units. All damage goes through Unit::TakeDamage.
#include "engine/content/BoundEvent.h"
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/battle/Team.h"
#include "game/battle/projectile/IWeapon.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

// A single-target warhead: the first unit it touches takes the damage; any contact ends it.
class ProjectileDamager : public engine::Component, public IWeapon {
    ENGINE_COMPONENT(ProjectileDamager)
public:
    int damage = 0;
    engine::BoundEvent OnTriggerEvent;
    void SetDamage(int d) override { damage = d; }

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<ProjectileDamager>& t) {
        t.Field("damage", &ProjectileDamager::damage).Field("OnTriggerEvent", &ProjectileDamager::OnTriggerEvent);
    }

private:
    engine::Ref<engine::Collider> mCollider;
    engine::Ref<engine::Rigidbody> rb;
};

// A bursting warhead: on its first contact every unit of the side it flies at within
// `radius` takes the damage; the shell lies still and goes back to its pool 4 s later.
class ProjectileAoeDamager : public engine::Component, public IWeapon {
    ENGINE_COMPONENT(ProjectileAoeDamager)
public:
    float radius = 5;
    int damage = 0;
    engine::BoundEvent OnEnableEvent;
    // The burst point on the ground (height 0.03), for the scorch mark.
    engine::BasicBoundEvent<engine::Vector3> OnApplyDamageAoe;
    void SetDamage(int d) override { damage = d; }

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<ProjectileAoeDamager>& t) {
        t.Field("radius", &ProjectileAoeDamager::radius)
            .Field("damage", &ProjectileAoeDamager::damage)
            .Field("OnEnableEvent", &ProjectileAoeDamager::OnEnableEvent)
            .Field("OnApplyDamageAoe", &ProjectileAoeDamager::OnApplyDamageAoe);
    }

private:
    void Burst();
    engine::Routine HideAfter(float seconds);
    engine::Ref<engine::Rigidbody> rb;
    bool burst_ = false;
};

// The meteor's blast: everything on takeDamageLayers within `radius` of a point.
class UnitAoeDamageBehaviour : public engine::Component, public IWeapon {
    ENGINE_COMPONENT(UnitAoeDamageBehaviour)
public:
    float radius = 5;
    uint32_t takeDamageLayers = 0;
    int damage = 1;
    void SetDamage(int d) override { damage = d; }
    void SetRadius(float r) { radius = r; }
    // Sound, a short camera shake (intensity 3, 0.2 s), then the damage.
    void ApplyDamage(const engine::Vector3& centerPosition);
    static void Reflect(engine::TypeBuilder<UnitAoeDamageBehaviour>& t) {
        t.Field("radius", &UnitAoeDamageBehaviour::radius)
            .Field("takeDamageLayers", &UnitAoeDamageBehaviour::takeDamageLayers)
            .Field("damage", &UnitAoeDamageBehaviour::damage);
    }
};

// An invisible trigger a boss's clip switches on and off; it hurts every unit it touches.
class TriggerDamageToUnit : public engine::Component {
    ENGINE_COMPONENT(TriggerDamageToUnit)
public:
    int damage = 0;
    ::Team team = ::Team::Enemy;  // the side that owns the trigger
    void Init(int d) { damage = d; }
    void Active();
    void DeActive();

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<TriggerDamageToUnit>& t) {
        t.Field("damage", &TriggerDamageToUnit::damage)
            .Field("team", &TriggerDamageToUnit::team)
            .Method("Active", &TriggerDamageToUnit::Active)
            .Method("DeActive", &TriggerDamageToUnit::DeActive);
    }
};

// A sweep: turns `rotator` (which carries a damage trigger) from minAngle to maxAngle about
// the up axis over `duration` seconds, shown only while it turns.
class TriggerDamageCircle : public engine::Component {
    ENGINE_COMPONENT(TriggerDamageCircle)
public:
    float duration = 1;
    float percent = 0;  // preview position in the editor
    float minAngle = 0, maxAngle = 0;
    engine::Ref<engine::Transform> rotator;
    void Active();
    void DeActive();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<TriggerDamageCircle>& t) {
        t.Field("duration", &TriggerDamageCircle::duration)
            .Field("percent", &TriggerDamageCircle::percent)
            .Field("minAngle", &TriggerDamageCircle::minAngle)
            .Field("maxAngle", &TriggerDamageCircle::maxAngle)
            .Field("rotator", &TriggerDamageCircle::rotator)
            .Method("Active", &TriggerDamageCircle::Active)
            .Method("DeActive", &TriggerDamageCircle::DeActive);
    }

private:
    engine::Tween attackTween;
};

// A missile that weaves toward its target, the weave fading as it closes in.
class HomingMissle : public engine::Component {
    ENGINE_COMPONENT(HomingMissle)
public:
    float _speed = 15;
    float _rotateSpeed = 95;  // degrees per second
    float _maxDistancePredict = 100, _minDistancePredict = 5, _maxTimePrediction = 5;
    float _deviationAmount = 50, _deviationSpeed = 2;
    void LockTarget(engine::Transform* target) { _target = engine::Ref<engine::Transform>(target); }

    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<HomingMissle>& t) {
        t.Field("_speed", &HomingMissle::_speed)
            .Field("_rotateSpeed", &HomingMissle::_rotateSpeed)
            .Field("_maxDistancePredict", &HomingMissle::_maxDistancePredict)
            .Field("_minDistancePredict", &HomingMissle::_minDistancePredict)
            .Field("_maxTimePrediction", &HomingMissle::_maxTimePrediction)
            .Field("_deviationAmount", &HomingMissle::_deviationAmount)
            .Field("_deviationSpeed", &HomingMissle::_deviationSpeed);
    }

private:
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::Transform> _target;
    engine::Vector3 _standardPrediction{0}, _deviatedPrediction{0};
};

class HomissingSpawner : public engine::Component {
    ENGINE_COMPONENT(HomissingSpawner)
public:
    float startSpeed = 10;
    engine::PrefabRef missile;
    engine::Ref<engine::Transform> testTarget;
    engine::Ref<engine::Transform> spawnPoint;
    void Shoot();
    static void Reflect(engine::TypeBuilder<HomissingSpawner>& t) {
        t.Field("startSpeed", &HomissingSpawner::startSpeed)
            .Field("missile", &HomissingSpawner::missile)
            .Field("testTarget", &HomissingSpawner::testTarget)
            .Field("spawnPoint", &HomissingSpawner::spawnPoint)
            .Method("Shoot", &HomissingSpawner::Shoot);
    }
};
