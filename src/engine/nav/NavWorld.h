#pragma once
// Navigation of one world: the navmesh (every built NavMeshSurface is one tile layer of it),
// its query object and the one crowd that moves every NavMeshAgent. Reached with
// world.System<NavWorld>(); agents move in the frame's navigation phase on scaled time.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavWorld : public WorldSystem {
public:
    // A 600 v 600 battle with room for the map's idle walkers.
    static constexpr int kMaxAgents = 1536;
    static constexpr int kMaxSurfaces = 16;

    explicit NavWorld(World& world);
    ~NavWorld() override;

    void OnNavigation(float dt) override;
    void OnWorldShutdown() override;

    // The nearest navmesh point within maxDistance of p (box search: horizontally and
    // vertically); false when there is none.
    bool SamplePosition(const Vector3& p, float maxDistance, Vector3* hit) const;
    // Corners of the shortest path, start and end included; false when either end is not
    // near the navmesh or no step of the path exists. An unreachable end gives the path to
    // the closest reachable point and sets *partial.
    bool CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                       bool* partial = nullptr) const;

    bool hasNavMesh() const;
    // Agents currently placed on the navmesh (enabled and not off it).
    int agentsOnNavMesh() const;

private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;

    struct Tile {
        int surfaceId = 0;
        int layer = 0;
        unsigned char* data = nullptr;
        int size = 0;
        int polyCount = 0;
        uint64_t ref = 0;  // dtTileRef while in the navmesh, else 0
    };

    // ---- surfaces
    // The tile layer a surface builds into (its current one, or a free one; -1 if none left).
    int LayerFor(const NavMeshSurface* s) const;
    // Replaces a surface's data (freeing the old) and puts it in the navmesh when active.
    void InstallSurfaceData(const NavMeshSurface* s, int layer, unsigned char* data, int size, int polyCount,
                            bool active);
    void SetSurfaceActive(const NavMeshSurface* s, bool active);
    void RemoveSurfaceData(const NavMeshSurface* s);
    // Takes a surface's data out and frees it; true if it was in the navmesh.
    bool DropSurfaceData(const NavMeshSurface* s);
    const Tile* FindTile(const NavMeshSurface* s) const;
    Tile* FindTile(const NavMeshSurface* s);
    void TileIn(Tile& t);
    void TileOut(Tile& t);
    // The mesh changed: every agent is placed again, and re-pathed to its destination.
    void RelinkAgents();

    // The navmesh point nearest p within the box of the given half extents.
    bool Snap(const Vector3& p, const float* halfExtents, Vector3* out, uint64_t* ref) const;

    // ---- agents
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    bool PlaceAgent(NavMeshAgent* a, const Vector3& pos);
    void UnplaceAgent(NavMeshAgent* a);
    bool PathAgent(NavMeshAgent* a, const Vector3& target);
    void ResetAgentPath(NavMeshAgent* a);
    bool WarpAgent(NavMeshAgent* a, const Vector3& pos);
    float AgentRemainingDistance(NavMeshAgent* a);
    dtCrowdAgent* CrowdAgent(const NavMeshAgent* a) const;
    void ApplyAgentParams(NavMeshAgent* a, dtCrowdAgent* ag);
    // Length of the agent's path from where it stands, exact up to `limit`; beyond it only a
    // lower bound that exceeds the limit.
    float PathLength(dtCrowdAgent* ag, float limit, bool cornersUsable);
    void SyncTransforms(float dt);

    World& world_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    const dtQueryFilter* filter_ = nullptr;
    std::vector<Tile> tiles_;
    std::vector<NavMeshAgent*> agents_;   // registration order
    std::vector<NavMeshAgent*> byIndex_;  // crowd slot -> agent
};

}  // namespace engine
