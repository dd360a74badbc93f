/*
 * Forwards static calls to the PhysicsWorld system of the current World, so no physics state is
 * kept here and each call acts on whichever world World::Get() returns at that moment. The
 * accessors of a hit or collision work from its stored pointer each time they are called and give
 * null when that pointer is null. The query functions only reorder arguments and choose how the
 * answer comes back.
 */
#include "engine/physics/Physics.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsWorld& Current() { return World::Get().System<PhysicsWorld>(); }
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

Vector3 Physics::gravity() { return Current().gravity(); }
void Physics::setGravity(const Vector3& g) { Current().setGravity(g); }
bool Physics::queriesHitTriggers() { return Current().queriesHitTriggers(); }
void Physics::setQueriesHitTriggers(bool value) { Current().setQueriesHitTriggers(value); }

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Current().OverlapSphere(center, radius, layerMask, triggers, out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    // The span selects the overload that stops at results.size() entries; an empty span gives 0
    // before anything is synced.
    return Current().OverlapSphere(center, radius, layerMask, triggers, results);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return Current().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    // The null hit pointer asks for the yes or no alone, so the world's Raycast skips filling in
    // point, normal and distance.
    return Current().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) { Current().IgnoreLayerCollision(layer1, layer2, ignore); }
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return Current().GetIgnoreLayerCollision(layer1, layer2); }
void Physics::SyncTransforms() { Current().SyncTransforms(); }

}  // namespace engine
