/*
 * Carries the sphere's centre and radius from the reflected properties into the shape description
 * handed to the physics; each setter stores its value before it calls ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <stdexcept>

namespace engine {

ENGINE_REGISTER_TYPE(SphereCollider)

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Inherit<Collider>()
        .Property<Vector3>("center", &SphereCollider::center, &SphereCollider::setCenter)
        .Property<float>("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}

void SphereCollider::setCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}
void SphereCollider::setRadius(float r) {
    // The isfinite test also turns away NaN, which r < 0 would let through; a radius of zero is
    // accepted.
    if (!std::isfinite(r) || r < 0) throw std::invalid_argument("SphereCollider radius must be >= 0, got " + std::to_string(r));
    radius_ = r;
    ShapeChanged();
}

detail::ShapeDesc SphereCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Sphere;
    d.center = center_;
    d.radius = radius_;
    return d;
}

}  // namespace engine
