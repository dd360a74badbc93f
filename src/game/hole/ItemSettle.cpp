/*
 * Damps an awake, dynamic body in each physics step and puts it to sleep after it has been nearly
 * still long enough. LayerSwitcher starts and stops this as items leave and enter its volume, and
 * HoleMagnet stamps the pull time that suspends it.
 */
#include "game/hole/ItemSettle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER_TYPE(ItemSettle)

void ItemSettle::Reflect(engine::TypeBuilder<ItemSettle>&) {}

void ItemSettle::Begin(engine::GameObject* item) {
    if (!item) return;
    auto* s = item->GetComponent<ItemSettle>();
    if (!s) s = item->AddComponent<ItemSettle>();
    s->setEnabled(true);
    s->stillFor_ = 0;
}

void ItemSettle::Stop(engine::GameObject* item) {
    if (!item) return;
    // Disabled rather than removed, so Begin can reuse it. The body is woken because a sleeping
    // one would not start to fall.
    if (auto* s = item->GetComponent<ItemSettle>()) s->setEnabled(false);
    if (auto* body = item->GetComponent<engine::Rigidbody>()) body->WakeUp();
}

void ItemSettle::Pulled(engine::GameObject* item) {
    if (!item) return;
    if (auto* s = item->GetComponent<ItemSettle>()) s->pulledAt_ = engine::Time::fixedTime();
    if (auto* body = item->GetComponent<engine::Rigidbody>()) body->WakeUp();
}

void ItemSettle::FixedUpdate() {
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    if (!body || body->isKinematic() || body->IsSleeping()) return;
    const float dt = engine::Time::fixedDeltaTime();
    // A recent pull also restarts the stillness count, so the full kStillTime must pass after the
    // grace.
    if (engine::Time::fixedTime() - pulledAt_ < kPullGrace) {
        stillFor_ = 0;
        return;
    }
    const engine::Vector3 v = body->velocity();
    // A 0.02 s step keeps 0.92 of the slide and 0.88 of the spin. The floor of 0 keeps a long step
    // from reversing the motion; vertical speed is left alone.
    const float slide = std::max(0.0f, 1 - kSlideFriction * dt);
    body->setVelocity(engine::Vector3(v.x * slide, v.y, v.z * slide));
    body->setAngularVelocity(body->angularVelocity() * std::max(0.0f, 1 - kRollFriction * dt));
    const bool still = glm::length(body->velocity()) < kStillSpeed && glm::length(body->angularVelocity()) < kStillSpin;
    // One faster step starts the count again; at 0.02 s steps, sleep takes about 13 still ones in
    // a row.
    stillFor_ = still ? stillFor_ + dt : 0;
    if (stillFor_ >= kStillTime) body->Sleep();
}
