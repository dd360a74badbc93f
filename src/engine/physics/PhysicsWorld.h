#pragma once
// The world's physics: one Bullet dynamics world, stepped once per fixed step with exactly
// that step. Each step: moved transforms and changed colliders go into Bullet, the world
// steps, dynamic bodies write their poses to their transforms, then contact callbacks run.
// Created on first use (world.System<PhysicsWorld>()); creating it applies the project's
// assets/PhysicsSettings.json (layer names, collision matrix, gravity, fixed timestep).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void OnFixedStep(float fixedDt) override;
    void OnWorldShutdown() override;
    // One step of dt seconds (what each fixed step runs).
    void Step(float dt);
    void SyncTransforms();

    Vector3 gravity() const;
    void setGravity(const Vector3& g);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool value);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // Layer names, matrix and gravity; the fixed timestep goes to the world's time.
    void ApplySettings(const PhysicsSettings& settings);

    int OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                      std::span<Collider*> results);
    void OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                       std::vector<Collider*>& results);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);

    // Bullet collision objects in the world (bodies, static and follower colliders).
    int objectCount() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
