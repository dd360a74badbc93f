/*
 * Turns contacts and blasts into Unit::TakeDamage calls, each carrying a knockback vector. Direct
 * hits and trigger volumes look up the Unit on the collider they touch, while the shell and the
 * meteor share DamageAround, which queries a sphere into one file-wide buffer. For fired objects a
 * kinematic body means "not in flight": Projectile::Shoot clears that flag, and its OnDisable sets
 * it again. Shots are reused, so their per-shot state is reset in OnEnable rather than Awake. The
 * sweep and homing classes deal no damage themselves; they only turn, steer or spawn objects.
 */
#include "game/battle/projectile/Damagers.h"

#include <array>
#include <cmath>
#include <span>
#include <string>

#include "audio/AudioManager.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/Layers.h"
#include "game/battle/Unit.h"
#include "game/flow/CameraShaker.h"

ENGINE_REGISTER_TYPE(ProjectileDamager)
ENGINE_REGISTER_TYPE(ProjectileAoeDamager)
ENGINE_REGISTER_TYPE(UnitAoeDamageBehaviour)
ENGINE_REGISTER_TYPE(TriggerDamageToUnit)
ENGINE_REGISTER_TYPE(TriggerDamageCircle)
ENGINE_REGISTER_TYPE(HomingMissle)
ENGINE_REGISTER_TYPE(HomissingSpawner)

namespace {
// Room for every collider one blast can reach; a bigger crowd in one spot is cut here.
constexpr int kMaxAreaHits = 512;
// One buffer serves every blast, so its contents hold only until the next query.
std::array<engine::Collider*, kMaxAreaHits> areaHits;

// Looks only at the collider's own object, so a collider on a child without a Unit component
// yields null.
Unit* UnitOf(const engine::Collider* c) { return c ? c->gameObject()->GetComponent<Unit>() : nullptr; }

// Unit vector from one point to the other, e.g. (0,0,0) to (3,0,4) has length 5 and gives (0.6, 0,
// 0.8). Points that coincide give zero instead of a division by zero, which means no push
// direction.
engine::Vector3 DirectionFrom(const engine::Vector3& from, const engine::Vector3& to) {
    const engine::Vector3 d = to - from;
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : engine::Vector3(0);
}

// Everyone of `layerMask` within `radius` of `center` takes `damage`, pushed away from it.
// Returns how many colliders were found.
int DamageAround(const engine::Vector3& center, float radius, uint32_t layerMask, int damage) {
    // Trigger colliders are included, so a unit whose collider is a trigger is still hit.
    const int n = engine::Physics::OverlapSphereNonAlloc(center, radius, std::span<engine::Collider*>(areaHits),
                                                         layerMask, engine::QueryTriggerInteraction::Collide);
    // Copied out: a death can run code that queries again.
    std::array<Unit*, kMaxAreaHits> units;
    for (int i = 0; i < n; ++i) units[i] = UnitOf(areaHits[i]);
    for (int i = 0; i < n; ++i)
        if (Unit* u = units[i])
            u->TakeDamage(damage, DamageData::BuildKnockback(DirectionFrom(center, u->transform()->position())));
    return n;
}
}  // namespace

// ---------------------------------------------------------------------------- single target
void ProjectileDamager::Awake() {
    mCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

// Awake does not run again for a reused shot, so the collider is switched back on here.
void ProjectileDamager::OnEnable() {
    if (mCollider) mCollider->setEnabled(true);
}

void ProjectileDamager::OnTriggerEnter(engine::Collider* other) {
    engine::Rigidbody* body = rb.get();
    if (!body || body->isKinematic()) return;  // not fired yet
    if (Unit* unit = UnitOf(other)) {
        OnTriggerEvent.Invoke();
        // The push follows the shot's flight, not the line between the two objects; a body at rest
        // gives zero.
        const engine::Vector3 v = body->velocity();
        const float len = glm::length(v);
        unit->TakeDamage(damage, DamageData::BuildKnockback(len > 1e-6f ? v / len : engine::Vector3(0)));
    }
    // Outside the unit test, so a wall or the ground ends the shot too. With a Projectile on the
    // same object, this also runs its OnDisable, which makes the body kinematic again.
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------- burst
void ProjectileAoeDamager::Awake() { rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

// Rearms a reused shell; without the reset it could burst only in its first flight.
void ProjectileAoeDamager::OnEnable() {
    burst_ = false;
    OnEnableEvent.Invoke();
}

void ProjectileAoeDamager::OnTriggerEnter(engine::Collider* /*other*/) {
    // A shell that has no body passes this test and can burst, whereas ProjectileDamager ignores
    // contacts without one.
    if (engine::Rigidbody* body = rb.get(); body && body->isKinematic()) return;  // in the pool or the hand
    // One shell bursts once: it lies where it burst until it goes back to its pool.
    if (burst_) return;
    // Set before Burst, because the damage may run code that leads back here.
    burst_ = true;
    if (name().find("Bomb") != std::string::npos) engine::Debug::Log("Explosion bomb: " + name());
    Burst();
}

void ProjectileAoeDamager::Burst() {
    // The shell's own layer tells its side: on CollisionWithArmy it hurts Army, on any other layer
    // Enemy.
    const int targetLayer = gameObject()->layer() == Layers::CollisionWithArmy ? Layers::Army : Layers::Enemy;
    const engine::Vector3 at = transform()->position();
    // Stops the shell where it burst. The kinematic flag also makes OnTriggerEnter return early
    // for later contacts.
    if (engine::Rigidbody* body = rb.get()) {
        body->setVelocity(engine::Vector3(0));
        body->setIsKinematic(true);
    }
    // The query wants a bit mask, not a layer number; layer 3, for instance, becomes 1u << 3 = 8.
    DamageAround(at, radius, 1u << targetLayer, damage);
    OnApplyDamageAoe.Invoke(engine::Vector3(at.x, 0.03f, at.z));
    StartCoroutine(HideAfter(4));
}

engine::Routine ProjectileAoeDamager::HideAfter(float seconds) {
    co_await engine::Wait(seconds);
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------- area blast
void UnitAoeDamageBehaviour::ApplyDamage(const engine::Vector3& center) {
    // Sound and shake are optional: with no manager present they are skipped and the damage still
    // lands.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMeteorImpactSfx();
    if (CameraShaker* shaker = CameraShaker::Instance()) shaker->ShakeCamera(3, 0.2f);
    // The mask is used as configured, so unlike the shell's it can cover several layers at once.
    DamageAround(center, radius, takeDamageLayers, damage);
}

// ---------------------------------------------------------------------------- triggers
void TriggerDamageToUnit::Awake() {
    // The layer is chosen once, here; changing team later does not move the trigger to the other
    // side.
    gameObject()->setLayer(team == Team::Enemy ? Layers::CollisionWithArmy : Layers::CollisionWithEnemy);
    if (engine::Renderer* r = GetComponent<engine::Renderer>()) r->setEnabled(false);
}

void TriggerDamageToUnit::Active() { gameObject()->SetActive(true); }
void TriggerDamageToUnit::DeActive() { gameObject()->SetActive(false); }

// Deals damage on each entry, with no one-shot guard. The push is against the unit's own facing,
// so it is thrown backwards wherever the trigger stands.
void TriggerDamageToUnit::OnTriggerEnter(engine::Collider* other) {
    if (Unit* unit = UnitOf(other)) unit->TakeDamage(damage, DamageData::BuildKnockback(-unit->transform()->forward()));
}

void TriggerDamageCircle::Awake() {
    if (rotator) rotator->gameObject()->SetActive(false);
}

void TriggerDamageCircle::Active() {
    engine::Transform* r = rotator.get();
    if (!r) return;
    r->gameObject()->SetActive(true);
    // Ends an earlier sweep first, so that two tweens never turn the rotator at the same time.
    attackTween.Kill();
    // The callbacks capture copies instead of `this`, and check the reference on each use because
    // the rotator may be destroyed in mid-sweep.
    engine::Ref<engine::Transform> ref = rotator;
    const float from = minAngle, to = maxAngle;
    // Progress from 0 to 1, shared by getter and setter and kept alive by their captures. With
    // angles -60 to 60, a progress of 0.25 gives -60 + 120 * 0.25 = -30 degrees.
    auto value = std::make_shared<float>(0.0f);
    attackTween = engine::Tweens::To([value] { return *value; },
                                     [value, ref, from, to](float v) {
                                         *value = v;
                                         if (engine::Transform* t = ref.get())
                                             t->setLocalRotation(engine::Quaternion(
                                                 engine::Vector3(0, glm::radians(from + (to - from) * v), 0)));
                                     },
                                     1.0f, duration)
                      .SetTarget(this)
                      .OnComplete([ref] {
                          if (engine::Transform* t = ref.get()) t->gameObject()->SetActive(false);
                      });
}

// Hides the rotator directly instead of relying on the sweep's completion callback.
void TriggerDamageCircle::DeActive() {
    attackTween.Kill();
    if (rotator) rotator->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------------------- homing
void HomingMissle::Awake() { _rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

// Flies along the current heading, then turns that heading toward a swaying aim point; the turn
// affects the velocity from the next step on. Without a target the body keeps the velocity it has.
void HomingMissle::FixedUpdate() {
    engine::Transform* target = _target.get();
    engine::Rigidbody* body = _rb.get();
    if (!target || !body) return;
    engine::Transform* t = transform();
    body->setVelocity(t->forward() * _speed);
    const float dist = glm::length(target->position() - t->position());
    const float span = _maxDistancePredict - _minDistancePredict;
    // Weave strength from 0 (near) to 1 (far). With the default 5 and 100, a distance of 52.5
    // gives 47.5 / 95 = 0.5, so the sway reaches 25 of its 50 units. An empty or reversed range
    // means no weave.
    const float p = span > 0 ? std::clamp((dist - _minDistancePredict) / span, 0.0f, 1.0f) : 0.0f;
    _standardPrediction = target->position();
    const engine::Vector3 side = t->rotation() * engine::Vector3(1, 0, 0);
    _deviatedPrediction = _standardPrediction +
                          side * std::cos(engine::Time::time() * _deviationSpeed) * _deviationAmount * p;
    const engine::Vector3 to = _deviatedPrediction - t->position();
    // A missile on its aim point has no direction to normalize, so it keeps its heading.
    if (glm::length(to) < 1e-5f) return;
    const engine::Quaternion want = glm::quatLookAtLH(glm::normalize(to), engine::Vector3(0, 1, 0));
    const engine::Quaternion have = t->rotation();
    const float angle = glm::degrees(glm::angle(glm::inverse(have) * want));
    // Caps the turn per step: 95 degrees per second over 0.02 s allows 1.9 degrees, so a 19 degree
    // error is slerped by 0.1. A smaller error snaps to the wanted rotation, which also avoids
    // dividing by a zero angle.
    const float step = _rotateSpeed * engine::Time::deltaTime();
    t->setRotation(angle <= step || angle < 1e-4f ? want : glm::slerp(have, want, step / angle));
}

void HomissingSpawner::Shoot() {
    engine::Transform* at = spawnPoint.get();
    if (!at || !missile) return;
    engine::GameObject* go = missile.Instantiate(at->position(), at->rotation());
    if (auto* m = go->GetComponent<HomingMissle>()) m->LockTarget(testTarget.get());
    // startSpeed lasts only until the missile's first FixedUpdate with a target, which sets the
    // velocity from _speed.
    if (auto* body = go->GetComponent<engine::Rigidbody>()) body->setVelocity(at->forward() * startSpeed);
}
