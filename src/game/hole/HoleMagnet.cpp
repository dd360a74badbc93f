/*
 * In every physics step of the hole round, gathers the colliders in a sphere around the hole and
 * pushes their bodies toward a point under it. Awake turns the layer names into the mask that
 * FixedUpdate queries with. Reach gives one radius to both the query and the booster effect, so
 * what is drawn matches what is pulled. BoosterActive raises a flag that nothing here lowers, and
 * the next step already pulls with the wider reach.
 */
#include "game/hole/HoleMagnet.h"

#include <span>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/GameSetting.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/ItemSettle.h"

ENGINE_REGISTER_TYPE(HoleMagnet)

void HoleMagnet::Reflect(engine::TypeBuilder<HoleMagnet>& t) {
    t.Field("magnetLayer", &HoleMagnet::magnetLayer)
        .Field("boosterFX", &HoleMagnet::boosterFX)
        .Field("boosterIncreamentSize", &HoleMagnet::boosterIncreamentSize)
        .Field("hole", &HoleMagnet::hole)
        .Method("BoosterActive", &HoleMagnet::BoosterActive);
}

void HoleMagnet::Awake() {
    mask_ = 0;
    for (const std::string& n : magnetLayer) {
        const int layer = engine::LayerMask::NameToLayer(n);
        if (layer < 0)
            throw std::runtime_error(
                "HoleMagnet on '" + name() + "': magnetLayer \"" + n +
                "\" is not a physics layer (the names are under \"layers\" in PhysicsSettings.json)");
        mask_ |= engine::LayerMask::Bit(layer);
    }
    if (!hole) hole = engine::Ref<::Hole>(gameObject()->GetComponentInParent<::Hole>(true));
}

// A hole of size 4 reaches 2 units, or 4 with the default booster; without a hole only the booster
// part counts.
float HoleMagnet::Reach() const {
    const ::Hole* h = hole.get();
    return (h ? h->CurrentSize() * 0.5f : 0.0f) + (boosterOn_ ? boosterIncreamentSize : 0.0f);
}

void HoleMagnet::BoosterActive() {
    boosterOn_ = true;
    if (engine::GameObject* fx = boosterFX.get()) {
        fx->SetActive(true);
        // The scale is a diameter: a reach of 4 gives 8. FixedUpdate repeats this as the hole
        // grows.
        const float d = 2 * Reach();
        fx->transform()->setLocalScale(engine::Vector3(d, d, d));
    }
}

void HoleMagnet::FixedUpdate() {
    // Cleared before the early return, so PulledCount reads 0 outside the hole round.
    pulled_ = 0;
    const ::Hole* h = hole.get();
    const GameController* gc = GameController::Instance();
    if (!h || !gc || !gc->HasCurrentState() || gc->CurrentState() != GameState::Hole) return;

    const float r = Reach();
    if (engine::GameObject* fx = boosterFX.get())
        fx->transform()->setLocalScale(engine::Vector3(2 * r, 2 * r, 2 * r));

    const engine::Vector3 position = h->transform()->position();
    const int n =
        engine::Physics::OverlapSphereNonAlloc(position, r, std::span<engine::Collider*>(colliders), mask_);
    const engine::Vector3 centre = position - engine::Vector3(0, 3, 0);
    const float inner = h->CurrentSize() * 0.5f;
    const GameSetting& setting = *GameSetting::Instance();
    for (int i = 0; i < n; ++i) {
        engine::Rigidbody* body = colliders[i]->attachedRigidbody();
        if (!body) continue;
        // Must come before the pushes, since a kinematic body does not respond to forces.
        body->setIsKinematic(false);
        ItemSettle::Pulled(body->gameObject());
        const engine::Vector3 d = centre - body->position();
        // The distance runs to the sunken centre, so a body level with the hole is at least 3
        // away. At size 4 (inner 2) it gets the flat push until it has dropped at least 1 unit.
        if (glm::dot(d, d) > inner * inner) {
            engine::Vector3 push = glm::normalize(d) * setting.magnetlHoleForce;
            // Flattened after normalising, so the push weakens as the body gets above the centre:
            // an offset of (4, -3, 0) leaves 0.8 of the force.
            push.y = 0;
            body->AddForce(push, engine::ForceMode::VelocityChange);
        } else {
            // Only the ground speed is cut, so a falling body keeps its fall; the offset's
            // downward part then adds to it.
            const engine::Vector3 v = body->velocity();
            body->setVelocity(engine::Vector3(v.x / 3, v.y, v.z / 3));
            body->AddForce(d * setting.normalHoleForce, engine::ForceMode::VelocityChange);
        }
        ++pulled_;
    }
}
