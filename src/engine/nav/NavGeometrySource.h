#pragma once
// Geometry a NavMeshSurface builds from. Any component under a surface's object may provide
// it (boxes here; colliders or meshes elsewhere) by also deriving from this interface.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class NavGeometrySource {
public:
    virtual ~NavGeometrySource() = default;

    // Appends world-space triangles: positions to verts, index triples to tris. Indices are
    // positions in verts (take verts.size() as the base before appending). Faces are wound
    // so that cross(b - a, c - a) points out of the solid (up for a floor).
    virtual void CollectTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const = 0;

    // False for an obstacle: nothing on, under or within an agent's radius of its footprint
    // is walkable (the footprint is the convex hull of its triangles seen from above).
    virtual bool navWalkable() const = 0;
};

}  // namespace engine
