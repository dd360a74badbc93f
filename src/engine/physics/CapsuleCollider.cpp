/*
 * Keeps a capsule's centre, radius, full height and axis, and hands them to the physics as one
 * ShapeDesc. The setters check where a value can be out of range, then store it, then call
 * ShapeChanged, so a bad value throws with the old shape still in force.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_REGISTER_TYPE(CapsuleCollider)

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Inherit<Collider>()
        .Property<Vector3>("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .Property<float>("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .Property<float>("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .Property<int>("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}

void CapsuleCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void CapsuleCollider::setRadius(float r) {
    // The isfinite test is needed beside the sign test: NaN < 0 is false, so NaN would get
    // through.
    if (!std::isfinite(r) || r < 0) throw std::invalid_argument("CapsuleCollider radius must be >= 0, got " + std::to_string(r));
    radius_ = r;
    ShapeChanged();
}
void CapsuleCollider::setHeight(float h) {
    // Height is not compared with radius_, so the two can be set in either order.
    if (!std::isfinite(h) || h < 0) throw std::invalid_argument("CapsuleCollider height must be >= 0, got " + std::to_string(h));
    height_ = h;
    ShapeChanged();
}
void CapsuleCollider::setDirection(int axis) {
    if (axis < 0 || axis > 2)
        throw std::invalid_argument("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(axis));
    direction_ = axis;
    ShapeChanged();
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Capsule;
    d.center = center_;
    d.radius = radius_;
    d.height = height_;
    d.direction = direction_;
    return d;
}

}  // namespace engine
