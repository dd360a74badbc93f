#pragma once
// A sphere; its radius follows the largest axis of the object's world scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& local);
    float radius() const { return radius_; }
    void setRadius(float r);  // >= 0, local units

    detail::ShapeDesc Describe() const override;
    static void Reflect(TypeBuilder<SphereCollider>& t);

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace engine
