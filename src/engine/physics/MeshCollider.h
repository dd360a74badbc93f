#pragma once
// A triangle mesh set at run time, for static colliders and kinematic bodies (a dynamic
// body treats it as a collider that follows it without pushing it). The mesh may be
// replaced every step: the new one is in place for the next step, and bodies resting on it
// are woken so they fall where it opened.
#include <span>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    // Vertices in local space, three indices per triangle (either winding). Throws
    // std::invalid_argument for an index list that is not whole triangles or points past
    // the vertices. Setting the same mesh again costs only the comparison.
    void SetMesh(std::span<const Vector3> vertices, std::span<const int> triangles);
    void Clear();
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }

    detail::ShapeDesc Describe() const override;
    static void Reflect(TypeBuilder<MeshCollider>& t);

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine
