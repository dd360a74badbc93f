#pragma once
// A box of navigation geometry, in its object's local space: walkable ground (its top face)
// or a blocking obstacle. Lets arenas be laid out without physics or render components.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/nav/NavGeometrySource.h"

namespace engine {

class NavBoxSource : public Component, public NavGeometrySource {
    ENGINE_COMPONENT(NavBoxSource)
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
    bool walkable = true;

    void CollectTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const override;
    bool navWalkable() const override { return walkable; }

    static void Reflect(TypeBuilder<NavBoxSource>& t) {
        t.Field("center", &NavBoxSource::center)
            .Field("size", &NavBoxSource::size)
            .Field("walkable", &NavBoxSource::walkable);
    }
};

}  // namespace engine
