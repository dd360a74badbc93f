#pragma once
// A pooled shot (arrow, bullet, shell, bomb, rocket): flies straight, or on a ballistic arc
// under the current gravity, from where it is fired; its warhead decides what a contact does.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Rigidbody;
}

class Projectile : public engine::Component {
    ENGINE_COMPONENT(Projectile)
public:
    bool isParabol = false;  // a ballistic arc instead of a straight shot
    // Seconds a shot that meets nothing flies before it goes back to its pool.
    float maxFlightTime = 6;

    // Detaches, moves to `start` and flies toward `end`: straight at `speed`, or on the arc
    // that reaches `end` after distance / speed seconds.
    void Shoot(const engine::Vector3& start, const engine::Vector3& end, float speed);

    void Awake() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<Projectile>& t) {
        t.Field("isParabol", &Projectile::isParabol).Field("maxFlightTime", &Projectile::maxFlightTime);
    }

private:
    engine::Routine ExpireAfter(float seconds);
    engine::Ref<engine::Rigidbody> rb;
    engine::Coroutine expiry_;
};

// Turns its object along its body's flight (arrows point where they go).
class RotateByVelocity : public engine::Component {
    ENGINE_COMPONENT(RotateByVelocity)
public:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Rigidbody> rb;
};
