/*
 * Keeps a box's centre and full edge lengths and passes both to the physics through Describe; each
 * setter stores its value before it calls ShapeChanged, so a later rebuild reads the new one.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_REGISTER_TYPE(BoxCollider)

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Inherit<Collider>()
        .Property<Vector3>("center", &BoxCollider::center, &BoxCollider::setCenter)
        .Property<Vector3>("size", &BoxCollider::size, &BoxCollider::setSize);
}

void BoxCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void BoxCollider::setSize(const Vector3& s) {
    // Runs before size_ is written, so a throw keeps the old box. Zero passes; NaN and infinity do
    // not.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s[i]) || s[i] < 0)
            throw std::invalid_argument("BoxCollider size must be >= 0 on every axis, got " + std::to_string(s[i]));
    size_ = s;
    ShapeChanged();
}

detail::ShapeDesc BoxCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Box;
    d.center = center_;
    d.size = size_;
    return d;
}

}  // namespace engine
