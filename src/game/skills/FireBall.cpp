/*
 * Flies a ball in a straight line and applies area damage once where it ends. Shoot sets the
 * velocity and the distance left, FixedUpdate uses them up, and either arrival or a trigger
 * contact leads to Blast. The blasted_ flag ends both movement and further bursts.
 */
#include "game/skills/FireBall.h"

#include <cmath>
#include <vector>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/battle/BattleManager.h"
#include "game/battle/DamageData.h"
#include "game/battle/Unit.h"
#include "game/flow/CameraShaker.h"
#include "game/skills/SkillEffects.h"

namespace {
constexpr float kShakeIntensity = 3;
constexpr float kShakeSeconds = 0.2f;
}  // namespace

void FireBall::Reflect(engine::TypeBuilder<FireBall>& t) {
    t.Field("speed", &FireBall::speed)
        .Field("damage", &FireBall::damage)
        .Field("radius", &FireBall::radius)
        .Field("explosion", &FireBall::explosion);
}

void FireBall::Shoot(const engine::Vector3& start, const engine::Vector3& destination) {
    transform()->setPosition(start);
    engine::Vector3 d = destination - start;
    const float length = glm::length(d);
    // When start and destination coincide there is no direction to normalise, so the ball points
    // its velocity straight down. The distance left is then 0, and the next FixedUpdate bursts it.
    velocity_ = length > 0 ? d / length * speed : engine::Vector3(0, -speed, 0);
    remaining_ = length;
    if (length > 0) transform()->setRotation(glm::quatLookAtLH(d / length, engine::Vector3(0, 1, 0)));
}

void FireBall::FixedUpdate() {
    if (blasted_) return;
    const float dt = engine::Time::deltaTime();
    const float step = glm::length(velocity_) * dt;
    engine::Vector3 p = transform()->position() + velocity_ * dt;
    remaining_ -= step;
    // A fast ball crosses a unit in less than a step: reaching its aim point or the ground
    // counts as the contact.
    if (remaining_ <= 0 || p.y <= 0) {
        // Overshoot is taken back as a fraction of the step. With a step of 1 and 0.4 left,
        // remaining_ becomes -0.6 and the ball moves back 0.6, onto its aim point. If the ground
        // ended the flight first, remaining_ is positive and nothing is taken back. The 1e-6 keeps
        // a zero step from dividing by zero.
        transform()->setPosition(p - velocity_ * dt * std::max(0.0f, -remaining_ / std::max(step, 1e-6f)));
        Blast();
        return;
    }
    transform()->setPosition(p);
}

void FireBall::OnTriggerEnter(engine::Collider*) {
    Blast();
}

void FireBall::Blast() {
    if (blasted_) return;
    // Set before any damage is dealt, so a contact reported during the burst cannot start a second
    // one.
    blasted_ = true;
    const engine::Vector3 here = transform()->position();
    const engine::Vector3 center(here.x, 0, here.z);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMeteorImpactSfx();
    if (CameraShaker* shaker = CameraShaker::Instance()) shaker->ShakeCamera(kShakeIntensity, kShakeSeconds);
    if (BattleManager* battle = BattleManager::Instance()) {
        // A copy: a killing blow queues the unit's removal, and the list is not ours to walk.
        const std::vector<engine::Ref<Unit>> enemies = battle->Enemies();
        const float r2 = radius * radius;
        for (const auto& ref : enemies) {
            Unit* unit = ref.get();
            if (!unit) continue;
            engine::Vector3 to = unit->transform()->position() - center;
            // Height is ignored, so distance is measured along the ground. With radius 4, a unit 3
            // away in x and 4 in z has a squared distance of 25 against 16 and is spared; one
            // exactly on the edge is hit.
            to.y = 0;
            if (glm::dot(to, to) > r2) continue;
            const float len = glm::length(to);
            // A unit practically at the centre has no usable direction, so it gets a zero vector
            // rather than a division by almost zero.
            unit->TakeDamage(damage, DamageData::BuildKnockback(len > 1e-4f ? to / len : engine::Vector3(0, 0, 0)));
        }
    }
    skill_effects::Spawn(explosion, center);
    if (zone) engine::Destroy(zone.get());
    gameObject()->SetActive(false);
}

ENGINE_REGISTER_TYPE(FireBall)
