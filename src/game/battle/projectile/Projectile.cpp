/*
 * Launches shots and ends them by deactivating their object once maxFlightTime has passed, unless
 * a warhead does so earlier. Shoot clears the body's kinematic flag and OnDisable sets it; the
 * warheads and RotateByVelocity read it to tell flight from rest.
 */
#include "game/battle/projectile/Projectile.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/GameUtils.h"
#include "game/battle/projectile/IWeapon.h"

ENGINE_REGISTER_TYPE(Projectile)
ENGINE_REGISTER_TYPE(RotateByVelocity)

IWeapon* IWeapon::Find(const engine::GameObject* go) {
    // Components that are no longer alive are passed over, even if they are weapons.
    for (const auto& c : go->components())
        if (auto* w = dynamic_cast<IWeapon*>(c.get()); w && c->IsAlive()) return w;
    return nullptr;
}

void Projectile::Awake() { rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

void Projectile::OnDisable() {
    // Back in the pool: a resting body, so its warhead ignores contacts until fired again.
    if (engine::Rigidbody* body = rb.get()) body->setIsKinematic(true);
}

void Projectile::Shoot(const engine::Vector3& start, const engine::Vector3& end, float speed) {
    engine::Transform* t = transform();
    t->SetParent(nullptr, true);
    t->setPosition(start);
    engine::Rigidbody* body = rb.get();
    const float d = glm::length(end - start);
    engine::Vector3 velocity(0);
    if (d > 1e-5f && speed > 0) {
        // Both paths take distance / speed seconds: 20 units at speed 10 give the arc 2 s.
        if (isParabol)
            velocity = GameUtils::GetLaunchVelocity(d / speed, start, end);
        else
            velocity = (end - start) / d * speed;
    }
    if (glm::length(velocity) > 1e-5f) t->LookAt(start + velocity);
    if (body) {
        body->MovePosition(start);
        // From here on the warhead accepts contacts, so the body is moved to the start first.
        body->setIsKinematic(false);
        body->setVelocity(velocity);
    }
    // A timer left from an earlier flight would cut this one short.
    if (expiry_.Running()) StopCoroutine(expiry_);
    expiry_ = StartCoroutine(ExpireAfter(maxFlightTime));
}

engine::Routine Projectile::ExpireAfter(float seconds) {
    co_await engine::Wait(seconds);
    gameObject()->SetActive(false);
}

void RotateByVelocity::Awake() { rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

void RotateByVelocity::LateUpdate() {
    engine::Rigidbody* body = rb.get();
    if (!body || body->isKinematic()) return;
    const engine::Vector3 v = body->velocity();
    if (glm::length(v) < 1e-4f) return;
    engine::Transform* t = transform();
    const engine::Vector3 to = glm::normalize(v);
    // Closes part of the gap each frame, e.g. 0.2 of it at 0.02 s; from 0.1 s on it turns fully.
    const float k = std::min(1.0f, engine::Time::deltaTime() * 10);
    const engine::Vector3 f = glm::normalize(glm::mix(t->forward(), to, k));
    if (glm::length(f) > 1e-4f) t->LookAt(t->position() + f);
}
