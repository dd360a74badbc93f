#pragma once
// A capsule along one of the object's axes; `height` is the full length, caps included.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    Vector3 center() const { return center_; }
    void setCenter(const Vector3& local);
    float radius() const { return radius_; }
    void setRadius(float r);  // >= 0
    float height() const { return height_; }
    void setHeight(float h);  // >= 0
    int direction() const { return direction_; }
    void setDirection(int axis);  // 0 x, 1 y, 2 z

    detail::ShapeDesc Describe() const override;
    static void Reflect(TypeBuilder<CapsuleCollider>& t);

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
