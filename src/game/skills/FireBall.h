#pragma once
// One falling fireball of the meteor skill: it flies straight at its impact point and bursts
// on the first thing it touches (or on reaching the ground), hurting every enemy within the
// blast radius, then goes.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class FireBall : public engine::Component {
    ENGINE_COMPONENT(FireBall)
public:
    float speed = 50;  // units per second
    int damage = 10;
    float radius = 4;  // of the blast, on the ground
    engine::PrefabRef explosion;
    engine::Ref<engine::GameObject> zone;  // the warning circle, gone with the blast

    void SetDamage(int d) { damage = d; }
    void SetRadius(float r) { radius = r; }
    // Placed at start, flying toward destination at `speed`.
    void Shoot(const engine::Vector3& start, const engine::Vector3& destination);
    // The burst at the fireball's x and z on the ground: every enemy within `radius` takes
    // `damage`, pushed away from the centre; the impact sound and a short shake. Once only.
    void Blast();
    bool HasBlasted() const { return blasted_; }

    static void Reflect(engine::TypeBuilder<FireBall>& t);
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Vector3 velocity_{0, 0, 0};
    float remaining_ = 0;  // distance left to the aim point
    bool blasted_ = false;
};
