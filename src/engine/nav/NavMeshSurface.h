#pragma once
// Builds a navmesh at run time from the walkable geometry under its object (every enabled
// NavGeometrySource in its subtree). The data lives while the surface does; disabling the
// surface takes it out of the world's navmesh, enabling puts it back.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

namespace engine {

class NavMeshSurface : public Component {
    ENGINE_COMPONENT(NavMeshSurface)
public:
    // Build settings, sized for a 60 x 60 m arena walked by ~0.5 m soldiers.
    float agentRadius = 0.4f;  // walls and obstacles keep this clearance (m)
    float agentHeight = 1.2f;  // headroom needed under overhangs (m)
    float maxSlope = 45.0f;    // steepest walkable slope (degrees)
    float stepHeight = 0.3f;   // tallest ledge an agent climbs (m)
    float cellSize = 0.2f;     // voxel size across (m); the height step is about half of it

    // Removes the old data, then builds and adds the new. False (with a logged reason) when
    // nothing walkable was built; the old data is gone either way.
    bool BuildNavMesh();
    void RemoveData();
    bool hasData() const;
    int polygonCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder<NavMeshSurface>& t) {
        t.Field("agentRadius", &NavMeshSurface::agentRadius)
            .Field("agentHeight", &NavMeshSurface::agentHeight)
            .Field("maxSlope", &NavMeshSurface::maxSlope)
            .Field("stepHeight", &NavMeshSurface::stepHeight)
            .Field("cellSize", &NavMeshSurface::cellSize)
            .Method("BuildNavMesh", &NavMeshSurface::BuildNavMesh)
            .Method("RemoveData", &NavMeshSurface::RemoveData);
    }
};

}  // namespace engine
