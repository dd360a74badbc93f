/*
 * Gathers the triangles of the enabled geometry sources under an object, has them built into one
 * navmesh tile, and hands that tile to the world's NavWorld. The surface itself holds only
 * settings; NavWorld keeps the tile, looked up by the surface's instance ID, so the queries and
 * the enable, disable and destroy hooks all go through it. Disabling unlinks the tile but keeps
 * its data, while destroying frees it.
 */
#include "engine/nav/NavMeshSurface.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavGeometrySource.h"
#include "engine/nav/NavWorld.h"

namespace engine {

ENGINE_REGISTER_TYPE(NavMeshSurface)

bool NavMeshSurface::BuildNavMesh() {
    NavWorld& nav = world()->System<NavWorld>();
    const std::string who = "NavMeshSurface on \"" + gameObject()->name + "\": ";

    nav_detail::BuildInput input;
    std::vector<Vector3> verts;
    std::vector<int> tris;
    for (NavGeometrySource* src : gameObject()->GetComponentsInChildren<NavGeometrySource>()) {
        // The source interface is separate from Component, so a source that is not a component has
        // no enabled state and is always collected.
        auto* comp = dynamic_cast<const Component*>(src);
        if (comp && !comp->enabled()) continue;
        verts.clear();
        tris.clear();
        src->CollectTriangles(verts, tris);
        if (src->navWalkable()) {
            const int base = static_cast<int>(input.verts.size());
            input.verts.insert(input.verts.end(), verts.begin(), verts.end());
            // Indices are local to each source, so they shift by the vertices already merged: with
            // base 100, index 3 becomes 103. Out-of-range ones become -1, or they could land on
            // another source's vertices.
            for (int i : tris)
                input.tris.push_back(i < 0 || i >= static_cast<int>(verts.size()) ? -1 : base + i);
        } else if (!verts.empty()) {
            input.obstacles.push_back(verts);
        }
    }

    nav_detail::BuildSettings settings;
    // With cellSize 0.2, half is 0.1, whose log2 of about -3.32 floors to -4, giving a height step
    // of 0.0625 m.
    settings.cellSize = cellSize;
    // The height step is a power of two near half the cell size: heights that are round in
    // metres then fall exactly on it, rather than one step high from rounding.
    settings.cellHeight = cellSize > 0 ? std::exp2(std::floor(std::log2(cellSize * 0.5f))) : 0.0f;
    settings.agentRadius = agentRadius;
    settings.agentHeight = agentHeight;
    settings.maxSlope = maxSlope;
    settings.stepHeight = stepHeight;
    // A rebuild gets the surface's current layer back; a first build takes the lowest free one, or
    // -1 when none is left.
    settings.tileLayer = nav.LayerFor(this);
    if (settings.tileLayer < 0) {
        RemoveData();
        Debug::LogError(who + "no room for another navmesh (at most " +
                        std::to_string(NavWorld::kMaxSurfaces) + " surfaces with data per world)");
        return false;
    }
    nav_detail::BuildResult r = nav_detail::BuildTileData(input, settings);
    if (!r.data) {
        RemoveData();
        if (r.badSettings)
            Debug::LogError(who + "navmesh not built: " + r.error);
        else
            Debug::LogWarning(who + "navmesh not built: " + r.error);
        return false;
    }
    // NavWorld owns r.data from here and frees it. An inactive surface's tile is stored unlinked
    // until OnEnable.
    nav.InstallSurfaceData(this, settings.tileLayer, r.data, r.size, r.polyCount, isActiveAndEnabled());
    return true;
}

void NavMeshSurface::RemoveData() {
    if (World* w = world())
        if (NavWorld* nav = w->FindSystem<NavWorld>()) nav->RemoveSurfaceData(this);
}

bool NavMeshSurface::hasData() const {
    NavWorld* nav = world() ? world()->FindSystem<NavWorld>() : nullptr;
    return nav && nav->FindTile(this);
}

int NavMeshSurface::polygonCount() const {
    NavWorld* nav = world() ? world()->FindSystem<NavWorld>() : nullptr;
    const NavWorld::Tile* t = nav ? nav->FindTile(this) : nullptr;
    return t ? t->polyCount : 0;
}

void NavMeshSurface::OnEnable() {
    // Does nothing before the first build, when there is no tile to link.
    if (NavWorld* nav = world()->FindSystem<NavWorld>()) nav->SetSurfaceActive(this, true);
}

void NavMeshSurface::OnDisable() {
    if (NavWorld* nav = world()->FindSystem<NavWorld>()) nav->SetSurfaceActive(this, false);
}

void NavMeshSurface::OnDestroy() {
    RemoveData();
}

}  // namespace engine
