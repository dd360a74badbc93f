/*
 * Turns a hit moment into damage, either at once through Unit::TakeDamage or later through a
 * pooled projectile that carries the damage with it. Shots, bullets and rockets go through
 * TakeProjectile, which sets layer and damage before Shoot is called. The area blow and the boss's
 * rocket stage share one static hit buffer, so each copies out what it needs before other code can
 * run a new query.
 */
#include "game/battle/attack/AttackHandlers.h"

#include <array>
#include <span>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/Helpers/GameUtils.h"
#include "game/battle/Unit.h"
#include "game/battle/projectile/Damagers.h"
#include "game/battle/projectile/IWeapon.h"
#include "game/battle/projectile/Projectile.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(MeleeAttackHandler)
ENGINE_REGISTER_TYPE(MeleeAttackAoeHandler)
ENGINE_REGISTER_TYPE(ProjectileAttackHandler)
ENGINE_REGISTER_TYPE(TriggerDamageAttackHandler)
ENGINE_REGISTER_TYPE(RoboBossAttackHandler)

namespace {
// Size of the shared query buffer, and so the most colliders one blow or rocket stage can take
// into account.
constexpr int kMaxHits = 256;
std::array<engine::Collider*, kMaxHits> hits;

// A projectile from pool `id` on `layer`, armed with `damage`; null without a pool manager.
Projectile* TakeProjectile(const std::string& id, int layer, int damage) {
    PoolManager* pools = PoolManager::Instance();
    if (!pools) return nullptr;
    Projectile* p = pools->CreateProjectile<Projectile>(id);
    if (layer >= 0) p->gameObject()->setLayer(layer);
    if (IWeapon* weapon = IWeapon::Find(p->gameObject())) weapon->SetDamage(damage);
    return p;
}
}  // namespace

void MeleeAttackHandler::HandleAttack(Unit* attacker, Unit* target) {
    // The push direction depends only on the target's facing; where the attacker stands plays no
    // part.
    target->TakeDamage(attacker->Damage, DamageData::BuildKnockback(-target->transform()->forward()));
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMeleeAttackSfx();
}

void MeleeAttackAoeHandler::HandleAttack(Unit* attacker, Unit* target) {
    // The sphere is centred on the handler's object, while the push below is measured from the
    // attacker, so the two centres can differ. The mask is the single bit of the target's layer:
    // layer 10 would give 1 << 10 = 1024.
    const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(), radius, std::span<engine::Collider*>(hits),
                                                         1u << target->gameObject()->layer(),
                                                         engine::QueryTriggerInteraction::Collide);
    engine::Debug::Log("Aoe damage to " + std::to_string(n));
    std::array<Unit*, kMaxHits> units;
    // Units are looked up before any damage is dealt, so the second loop does not depend on the
    // shared buffer while TakeDamage runs other code. A collider with no Unit on its own object
    // gives null and is skipped.
    for (int i = 0; i < n; ++i) units[i] = hits[i]->gameObject()->GetComponent<Unit>();
    const engine::Vector3 from = attacker->transform()->position();
    for (int i = 0; i < n; ++i) {
        Unit* u = units[i];
        if (!u) continue;
        const engine::Vector3 d = u->transform()->position() - from;
        const float len = glm::length(d);
        // A direction of length one, away from the attacker: an offset of (3, 0, 4) has length 5
        // and gives (0.6, 0, 0.8). A unit on the attacker's very spot gets a zero direction
        // instead of a division by zero.
        u->TakeDamage(attacker->Damage, DamageData::BuildKnockback(len > 1e-6f ? d / len : engine::Vector3(0)));
    }
}

void ProjectileAttackHandler::HandleAttack(Unit* attacker, Unit* target) {
    Projectile* p = TakeProjectile(ID, GameUtils::GetCollisionWithEnemyLayer(attacker), attacker->Damage);
    if (!p) return;
    const engine::Vector3 from = shootPoint ? shootPoint->position() : attacker->CenterPositon();
    p->Shoot(from, target->CenterPositon(), speed);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayShootArrowSfx();
}

void TriggerDamageAttackHandler::Start() {
    // Damage is read once, here, so it must be set on the boss before Start; a later change does
    // not reach the trigger through this handler.
    if (triggerDamager && boss) triggerDamager->Init(boss->Damage);
}

// ---------------------------------------------------------------------------- robot boss
void RoboBossAttackHandler::HandleAttack(Unit* a, Unit* t) {
    // The running volley reads the attacker and target fields after each wait, so it is stopped
    // before they are overwritten; otherwise two volleys would fire at the new target.
    if (volley_.Running()) StopCoroutine(volley_);
    attacker = engine::Ref<Unit>(a);
    target = engine::Ref<Unit>(t);
    volley_ = StartCoroutine(Volley());
}

engine::Routine RoboBossAttackHandler::Volley() {
    Unit* boss = attacker.get();
    Unit* aim = target.get();
    if (!boss || !aim) co_return;
    boss->transform()->LookAt(aim->transform()->position());
    const int layer = GameUtils::GetCollisionWithEnemyLayer(boss);
    // Fallback for a target whose Ref goes empty during the volley: its centre as it was at the
    // start. While the Ref holds, each bullet aims at the current centre.
    const engine::Vector3 aimAt = aim->CenterPositon();
    for (int i = 0; i < 6; ++i) {
        // Looked up again on each pass, since the boss may have been destroyed during the wait.
        boss = attacker.get();
        if (!boss) co_return;
        engine::Transform* hand = (i % 2 == 0 ? leftHand : rightHand).get();
        // The bullets keep coming at where the target stood, even once it has fallen.
        const engine::Vector3 to = target ? target->CenterPositon() : aimAt;
        if (Projectile* p = TakeProjectile(bulletID, layer, boss->Damage))
            p->Shoot(hand ? hand->position() : boss->CenterPositon(), to, bulletSpeed);
        co_await engine::Wait(0.3);
    }

    boss = attacker.get();
    if (!boss) co_return;
    // armyLayer is passed as a ready bit mask, not as a layer number to shift.
    const int n = engine::Physics::OverlapSphereNonAlloc(transform()->position(), static_cast<float>(boss->Stats->AttackRange),
                                                         std::span<engine::Collider*>(hits), armyLayer,
                                                         engine::QueryTriggerInteraction::Collide);
    if (n == 0) co_return;
    // Aim points now: the colliders found may move or fall before their rocket leaves.
    std::vector<engine::Vector3> found;
    found.reserve(n);
    for (int i = 0; i < n; ++i) found.push_back(hits[i]->transform()->position());
    const int rockets = std::min(n, rocketNumber);
    for (int i = 0; i < rockets; ++i) {
        // Picks are independent, so several rockets may go to one point. With 2 colliders found
        // and rocketNumber 4, two rockets leave, and both may take the same pick.
        const engine::Vector3 pick = found[engine::Random::Range(0, n)];
        const engine::Vector3 jitter = engine::Random::insideUnitSphere() * targetRandomRadius;
        FireRocket(engine::Vector3(pick.x + jitter.x, 0, pick.z + jitter.z));
        if (i + 1 < rockets) co_await engine::Wait(0.1);
    }
}

void RoboBossAttackHandler::FireRocket(const engine::Vector3& end) {
    // The rocket keeps its template's layer.
    Projectile* p = TakeProjectile(rocketID, -1, RocketDamage);
    if (!p) return;
    const engine::Vector3 from = rocketPoint ? rocketPoint->position() : transform()->position();
    // TakeProjectile arms only the component that IWeapon::Find returns, so an area damager on the
    // rocket is given the damage here as well.
    if (auto* aoe = p->GetComponent<ProjectileAoeDamager>()) aoe->SetDamage(RocketDamage);
    p->Shoot(from, end, rocketSpeed);
    if (groundLockTarget) groundLockTarget.Instantiate(end, engine::Quaternion(1, 0, 0, 0));
}
