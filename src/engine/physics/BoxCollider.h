#pragma once
// A box along the object's axes; its size follows the object's world scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& local);
    Vector3 size() const { return size_; }
    void setSize(const Vector3& local);  // each >= 0, full edge lengths

    detail::ShapeDesc Describe() const override;
    static void Reflect(TypeBuilder<BoxCollider>& t);

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
