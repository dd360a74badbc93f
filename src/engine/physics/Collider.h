#pragma once
// Base of every collider. A collider without a Rigidbody on its object or a parent is
// static: it never moves by physics but follows its transform when that is moved. Its
// filtering uses its object's layer; a layer change takes effect by the next step.
//
// Contact callbacks (OnTriggerEnter/OnTriggerExit, OnCollisionEnter) go to every component
// of both objects (and of the body's object when the collider sits on a child), disabled
// components included, as long as the object is active. A pair reports enter once and exit
// once: when it separates, or when either side is disabled, deactivated or destroyed.
// Trigger pairs need a Rigidbody on at least one side and a component that hears triggers on
// either side (one attached later hears from the next step, an enter for what already overlaps
// included); collision pairs need a dynamic body. Queries see every collider.
#include <memory>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class MeshCollider;
class Rigidbody;

// An axis-aligned box in world space.
struct ColliderBounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

namespace detail {
struct ColliderRec;
enum class ShapeKind { Sphere, Box, Capsule, Mesh };
// A collider's shape in its object's local (unscaled) terms.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
    Vector3 size{1, 1, 1};
    float height = 2;
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    const MeshCollider* mesh = nullptr;
};
}  // namespace detail

class Collider : public Component {
    ENGINE_COMPONENT(Collider)
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool value);
    // The live Rigidbody on this object or the nearest parent, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as the physics has it; empty at the object's
    // position while the collider is not in the physics world.
    ColliderBounds bounds() const;

    static void Reflect(TypeBuilder<Collider>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    virtual detail::ShapeDesc Describe() const = 0;

protected:
    // Call when a shape parameter changes; the shape is rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    bool isTrigger_ = false;
    std::unique_ptr<detail::ColliderRec> rec_;
};

}  // namespace engine
