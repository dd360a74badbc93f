/*
 * Stores its own copy of a triangle mesh and lets the physics read it through the pointer Describe
 * hands out. SetMesh checks the whole input first, then compares, then copies, so a throw leaves
 * the old mesh in place and only a real difference reaches ShapeChanged.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_TYPE(MeshCollider)

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) { t.Inherit<Collider>(); }

void MeshCollider::SetMesh(std::span<const Vector3> vertices, std::span<const int> triangles) {
    // Called every step by the hole: the message is only made when it is thrown.
    auto who = [&] {
        return gameObject() ? "MeshCollider on '" + gameObject()->name + "'" : std::string("MeshCollider");
    };
    if (triangles.size() % 3 != 0)
        throw std::invalid_argument(
            who() + ": " + std::to_string(triangles.size()) +
            " triangle indices is not a whole number of triangles (three per triangle)");
    // With 4 vertices the valid indices are 0 to 3; with no vertices, any index throws.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
            throw std::invalid_argument(who() + ": triangle index [" + std::to_string(i) +
                                        "] = " + std::to_string(triangles[i]) + " is outside the " +
                                        std::to_string(vertices.size()) + " vertices");
    if (std::ranges::equal(vertices, vertices_) && std::ranges::equal(triangles, triangles_)) return;
    vertices_.assign(vertices.begin(), vertices.end());
    triangles_.assign(triangles.begin(), triangles.end());
    ShapeChanged();
}

void MeshCollider::Clear() {
    // Clearing an empty mesh asks for no rebuild.
    if (vertices_.empty() && triangles_.empty()) return;
    vertices_.clear();
    triangles_.clear();
    ShapeChanged();
}

detail::ShapeDesc MeshCollider::Describe() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::Mesh;
    // A pointer, not a copy: it is good only while this collider lives, and it shows whichever
    // mesh is set when it is read.
    d.mesh = this;
    return d;
}

}  // namespace engine
