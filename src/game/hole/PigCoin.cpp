/*
 * Throws a pooled coin from a spawn point with a random impulse, then freezes it where it touches
 * the ground. Spawn undoes what a landing leaves behind, a kinematic body and a disabled trail, so
 * the same object can be launched again.
 */
#include "game/hole/PigCoin.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/Layers.h"

ENGINE_REGISTER_TYPE(PigCoin)

void PigCoin::Reflect(engine::TypeBuilder<PigCoin>& t) {
    t.Field("model", &PigCoin::model).Field("trailRender", &PigCoin::trailRender);
}

void PigCoin::Awake() {
    rib = GetComponent<engine::Rigidbody>();
}

void PigCoin::OnEnable() {
    if (trailRender) trailRender->setEnabled(true);
}

void PigCoin::OnDisable() {
    // Old trail points would otherwise draw a streak from the last place to the next one.
    if (trailRender) trailRender->Clear();
}

void PigCoin::Spawn(const PigCoinSpawnInfo& info) {
    if (info.spawnPoint) transform()->setPosition(info.spawnPoint->position());
    const float tilt = engine::Random::Range(info.minMaxAngle.x, info.minMaxAngle.y);
    // The shared generator's float range includes its upper end; 360 is the same heading as 0.
    const float heading = engine::Random::Range(0.0f, 360.0f);
    // The vertical share of the direction is the cosine of the tilt: about 0.98 at 10 degrees,
    // 0.77 at 40.
    lastDirection_ = engine::EulerToQuaternion({tilt, heading, 0}) * engine::Vector3(0, 1, 0);
    lastStrength_ = engine::Random::Range(info.minMaxSpeed.x, info.minMaxSpeed.y);
    landed_ = false;
    if (trailRender) trailRender->setEnabled(true);
    if (!rib) return;
    // A coin back from the pool may still be lying where it last landed.
    rib->setIsKinematic(false);
    // Cleared before the impulse, which adds to whatever speed the body still has.
    rib->setVelocity({0, 0, 0});
    rib->setAngularVelocity({0, 0, 0});
    rib->AddForce(lastDirection_ * lastStrength_, engine::ForceMode::Impulse);
}

void PigCoin::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->layer() != Layers::Ground) return;
    if (rib) rib->setIsKinematic(true);
    if (trailRender) trailRender->setEnabled(false);
    landed_ = true;
}
