#include "engine/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

// Every surface is a layer of one tile that covers any arena we could build.
constexpr float kTileSpan = 200000.0f;
constexpr int kMaxTilePolys = 1 << 18;
constexpr int kQueryNodes = 4096;
constexpr int kMaxPath = 256;
constexpr int kMaxStraight = 64;
// The biggest agent; sizes the crowd's search box for re-placing a lost agent.
constexpr float kMaxAgentRadius = 1.0f;
// The neighbour grid's cell: about the query range of the common 0.35 m soldier, so a
// neighbour query reads 2-3 cells a side.
constexpr float kNeighbourCell = 1.75f;
// Search box half-size for snapping agents and destinations to the navmesh.
const float kPlaceExtents[3] = {2.0f, 2.0f, 2.0f};
// Closest an agent gets to its path's end when its stopping distance is 0.
constexpr float kArriveEpsilon = 0.05f;

enum AvoidanceProfile : unsigned char { kAvoidNormal = 0, kAvoidYield = 1 };
constexpr unsigned char kBaseFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
// Walking agents look for shortcuts along their path every this many steps (staggered).
constexpr uint64_t kShortcutEvery = 4;
// A walker re-samples its avoidance every this many steps (staggered; at once when a new
// neighbour turns up): a 0.04 s step changes little in a choice that looks 2.5 s ahead.
constexpr int kAvoidEvery = 3;
// Standing agents need neighbours only to be pushed out of contacts.
constexpr int kRestingQueryEvery = 2;

const float* F(const Vector3& v) {
    return &v.x;
}
Vector3 V(const float* f) {
    return Vector3(f[0], f[1], f[2]);
}

// How far an agent looks for neighbours and walls to avoid; the crowd's cost grows with it.
float QueryRange(float radius) {
    return std::max(radius * 5.0f, 1.5f);
}

int PriorityOf(const NavMeshAgent* a) {
    return std::clamp(a->avoidancePriority, 0, 99);
}

}  // namespace

// ============================================================================ lifetime
NavWorld::NavWorld(World& world) : world_(world) {
    mesh_ = dtAllocNavMesh();
    dtNavMeshParams params{};
    params.orig[0] = -kTileSpan * 0.5f;
    params.orig[1] = 0;
    params.orig[2] = -kTileSpan * 0.5f;
    params.tileWidth = kTileSpan;
    params.tileHeight = kTileSpan;
    params.maxTiles = kMaxSurfaces;
    params.maxPolys = kMaxTilePolys;
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    if (!mesh_ || dtStatusFailed(mesh_->init(&params)) || !query_ ||
        dtStatusFailed(query_->init(mesh_, kQueryNodes)) || !crowd_ ||
        !crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_, kNeighbourCell)) {
        OnWorldShutdown();
        throw std::runtime_error("NavWorld: could not allocate the navmesh and crowd");
    }
    filter_ = crowd_->getFilter(0);

    dtObstacleAvoidanceParams normal = *crowd_->getObstacleAvoidanceParams(0);
    normal.velBias = 0.5f;
    // 11 velocity samples a walker (5 directions at full and half speed, and standing): the
    // crowd's cost is mostly here, and a third ring of speeds made no difference we could see.
    normal.adaptiveDivs = 5;
    normal.adaptiveRings = 2;
    normal.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(kAvoidNormal, &normal);
    dtObstacleAvoidanceParams yield = normal;
    yield.weightToi = 4.0f;
    yield.weightSide = 1.5f;
    yield.horizTime = 3.0f;
    crowd_->setObstacleAvoidanceParams(kAvoidYield, &yield);
    crowd_->setAvoidanceInterval(kAvoidEvery);
    crowd_->setRestingQueryInterval(kRestingQueryEvery);
    // Every change of the navmesh goes through RelinkAgents, which re-adds all agents.
    crowd_->setRefsStayValid(true);

    byIndex_.assign(kMaxAgents, nullptr);
}

NavWorld::~NavWorld() {
    OnWorldShutdown();
}

void NavWorld::OnWorldShutdown() {
    for (NavMeshAgent* a : agents_) {
        a->nav_ = nullptr;
        a->slot_ = -1;
    }
    agents_.clear();
    if (crowd_) dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    if (query_) dtFreeNavMeshQuery(query_);
    query_ = nullptr;
    for (Tile& t : tiles_) {
        if (mesh_ && t.ref) mesh_->removeTile(t.ref, nullptr, nullptr);
        nav_detail::FreeTileData(t.data);
    }
    tiles_.clear();
    if (mesh_) dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
}

bool NavWorld::hasNavMesh() const {
    return std::any_of(tiles_.begin(), tiles_.end(), [](const Tile& t) { return t.ref != 0; });
}

int NavWorld::agentsOnNavMesh() const {
    return static_cast<int>(
        std::count_if(agents_.begin(), agents_.end(), [](NavMeshAgent* a) { return a->slot_ >= 0; }));
}

// ============================================================================ surfaces
const NavWorld::Tile* NavWorld::FindTile(const NavMeshSurface* s) const {
    for (const Tile& t : tiles_)
        if (t.surfaceId == s->GetInstanceID()) return &t;
    return nullptr;
}

NavWorld::Tile* NavWorld::FindTile(const NavMeshSurface* s) {
    return const_cast<Tile*>(static_cast<const NavWorld*>(this)->FindTile(s));
}

int NavWorld::LayerFor(const NavMeshSurface* s) const {
    if (const Tile* t = FindTile(s)) return t->layer;
    for (int layer = 0; layer < kMaxSurfaces; ++layer)
        if (std::none_of(tiles_.begin(), tiles_.end(), [&](const Tile& t) { return t.layer == layer; }))
            return layer;
    return -1;
}

void NavWorld::TileIn(Tile& t) {
    if (t.ref || !mesh_) return;
    dtTileRef ref = 0;
    // We keep ownership of the data (no DT_TILE_FREE_DATA) so a disabled surface keeps it.
    if (dtStatusFailed(mesh_->addTile(t.data, t.size, 0, 0, &ref))) {
        Debug::LogError("NavWorld: the navmesh refused a surface's data");
        return;
    }
    t.ref = ref;
}

void NavWorld::TileOut(Tile& t) {
    if (!t.ref || !mesh_) return;
    mesh_->removeTile(t.ref, nullptr, nullptr);
    t.ref = 0;
}

void NavWorld::InstallSurfaceData(const NavMeshSurface* s, int layer, unsigned char* data, int size,
                                  int polyCount, bool active) {
    // Swapped in one go, so agents are relinked once and keep their destinations.
    const bool wasIn = DropSurfaceData(s);
    Tile t;
    t.surfaceId = s->GetInstanceID();
    t.layer = layer;
    t.data = data;
    t.size = size;
    t.polyCount = polyCount;
    tiles_.push_back(t);
    if (active) TileIn(tiles_.back());
    if (active || wasIn) RelinkAgents();
}

void NavWorld::SetSurfaceActive(const NavMeshSurface* s, bool active) {
    Tile* t = FindTile(s);
    if (!t || (t->ref != 0) == active) return;
    if (active)
        TileIn(*t);
    else
        TileOut(*t);
    RelinkAgents();
}

bool NavWorld::DropSurfaceData(const NavMeshSurface* s) {
    auto it = std::find_if(tiles_.begin(), tiles_.end(),
                           [&](const Tile& t) { return t.surfaceId == s->GetInstanceID(); });
    if (it == tiles_.end()) return false;
    const bool wasIn = it->ref != 0;
    TileOut(*it);
    nav_detail::FreeTileData(it->data);
    tiles_.erase(it);
    return wasIn;
}

void NavWorld::RemoveSurfaceData(const NavMeshSurface* s) {
    if (DropSurfaceData(s)) RelinkAgents();
}

void NavWorld::RelinkAgents() {
    if (!crowd_) return;
    for (NavMeshAgent* a : agents_) {
        const bool hadPath = a->hasPath_;
        const Vector3 dest = a->destination_;
        const Vector3 pos = a->slot_ >= 0 ? a->nextPosition_ : a->transform()->position();
        UnplaceAgent(a);
        if (PlaceAgent(a, pos) && hadPath) PathAgent(a, dest);
    }
}

// ============================================================================ queries
bool NavWorld::Snap(const Vector3& p, const float* halfExtents, Vector3* out, uint64_t* refOut) const {
    if (!query_) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(F(p), halfExtents, filter_, &ref, nearest)) || !ref)
        return false;
    // The search gathers polygons whose bounds touch the box; the nearest point of one may
    // still lie outside it.
    for (int i = 0; i < 3; ++i)
        if (std::abs(nearest[i] - F(p)[i]) > halfExtents[i]) return false;
    if (out) *out = V(nearest);
    if (refOut) *refOut = ref;
    return true;
}

bool NavWorld::SamplePosition(const Vector3& p, float maxDistance, Vector3* hit) const {
    if (!hasNavMesh() || !(maxDistance > 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    Vector3 nearest;
    if (!Snap(p, ext, &nearest, nullptr) || glm::length(nearest - p) > maxDistance) return false;
    if (hit) *hit = nearest;
    return true;
}

bool NavWorld::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners,
                             bool* partial) const {
    corners.clear();
    if (partial) *partial = false;
    if (!query_ || !hasNavMesh()) return false;
    uint64_t startRef = 0, endRef = 0;
    Vector3 startV, endV;
    if (!Snap(from, kPlaceExtents, &startV, &startRef) || !Snap(to, kPlaceExtents, &endV, &endRef))
        return false;
    float start[3], end[3];
    dtVcopy(start, F(startV));
    dtVcopy(end, F(endV));
    dtPolyRef path[kMaxPath];
    int npath = 0;
    if (dtStatusFailed(query_->findPath(static_cast<dtPolyRef>(startRef), static_cast<dtPolyRef>(endRef),
                                        start, end, filter_, path, &npath, kMaxPath)) ||
        npath == 0)
        return false;
    if (path[npath - 1] != static_cast<dtPolyRef>(endRef)) {
        if (partial) *partial = true;
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(path[npath - 1], end, closest, nullptr)))
            dtVcopy(end, closest);
    }
    float straight[kMaxStraight * 3];
    int n = 0;
    query_->findStraightPath(start, end, path, npath, straight, nullptr, nullptr, &n, kMaxStraight);
    for (int i = 0; i < n; ++i) corners.push_back(V(&straight[i * 3]));
    return n > 0;
}

// ============================================================================ agents
dtCrowdAgent* NavWorld::CrowdAgent(const NavMeshAgent* a) const {
    return crowd_ && a->slot_ >= 0 ? crowd_->getEditableAgent(a->slot_) : nullptr;
}

void NavWorld::AddAgent(NavMeshAgent* a) {
    if (a->nav_ == this) return;
    a->nav_ = this;
    agents_.push_back(a);
    a->hasPath_ = false;
    a->arrived_ = false;
    a->velocity_ = Vector3(0);
    a->velocityWritten_ = false;
    a->lastTransformPos_ = a->transform()->position();
    PlaceAgent(a, a->lastTransformPos_);
}

void NavWorld::RemoveAgent(NavMeshAgent* a) {
    if (a->nav_ != this) return;
    UnplaceAgent(a);
    agents_.erase(std::find(agents_.begin(), agents_.end(), a));
    a->nav_ = nullptr;
    a->hasPath_ = false;
    a->velocity_ = Vector3(0);
    a->desiredVelocity_ = Vector3(0);
    a->velocityWritten_ = false;
}

bool NavWorld::PlaceAgent(NavMeshAgent* a, const Vector3& pos) {
    a->slot_ = -1;
    a->hasPath_ = false;
    a->cornersFresh_ = false;
    a->remainingValid_ = false;
    a->nextPosition_ = pos;
    if (!crowd_ || !hasNavMesh()) return false;
    Vector3 snapped;
    if (!Snap(pos, kPlaceExtents, &snapped, nullptr)) return false;
    const float* nearest = F(snapped);
    dtCrowdAgentParams params{};
    params.radius = a->radius;
    params.height = a->height;
    params.maxSpeed = a->speed;
    params.maxAcceleration = a->acceleration;
    params.collisionQueryRange = QueryRange(a->radius);
    params.pathOptimizationRange = std::max(a->radius * 30.0f, 1.0f);
    params.updateFlags = kBaseFlags | DT_CROWD_OBSTACLE_AVOIDANCE;
    const int slot = crowd_->addAgent(nearest, &params);
    if (slot < 0) {
        Debug::LogWarning("NavMeshAgent on \"" + a->gameObject()->name + "\": the crowd is full (" +
                          std::to_string(kMaxAgents) + " agents); it stays off the navmesh");
        return false;
    }
    const float zero[3] = {0, 0, 0};
    // Idle agents hold a zero velocity request: with no request at all the crowd would keep
    // steering them by their last desired velocity.
    crowd_->requestMoveVelocity(slot, zero);
    a->slot_ = slot;
    byIndex_[slot] = a;
    a->nextPosition_ = V(nearest);
    ApplyAgentParams(a, crowd_->getEditableAgent(slot));
    return true;
}

void NavWorld::UnplaceAgent(NavMeshAgent* a) {
    if (a->slot_ >= 0 && crowd_) {
        crowd_->removeAgent(a->slot_);
        byIndex_[a->slot_] = nullptr;
    }
    a->slot_ = -1;
    a->hasPath_ = false;
    a->arrived_ = false;
}

bool NavWorld::PathAgent(NavMeshAgent* a, const Vector3& target) {
    dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || ag->state != DT_CROWDAGENT_STATE_WALKING) return false;
    uint64_t targetRef64 = 0;
    Vector3 goalV;
    if (!Snap(target, kPlaceExtents, &goalV, &targetRef64)) return false;
    const dtPolyRef targetRef = static_cast<dtPolyRef>(targetRef64);
    float goal[3];
    dtVcopy(goal, F(goalV));
    a->remainingValid_ = false;

    // A target that moved a little (a chase) only drags the end of the current path along.
    if (a->hasPath_ && !a->partial_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        ag->corridor.moveTargetPosition(goal, query_, filter_) &&
        dtVdist2DSqr(ag->corridor.getTarget(), goal) < 1e-6f) {
        dtPolyRef path[kMaxPath];
        const int npath = ag->corridor.getPathCount();
        std::memcpy(path, ag->corridor.getPath(), sizeof(dtPolyRef) * npath);
        ag->corridor.setCorridor(goal, path, npath);
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, goal);
        a->destination_ = V(goal);
        return true;
    }

    dtPolyRef path[kMaxPath];
    int npath = 0;
    if (dtStatusFailed(query_->findPath(ag->corridor.getFirstPoly(), targetRef, ag->npos, goal, filter_, path,
                                        &npath, kMaxPath)) ||
        npath == 0)
        return false;
    float end[3];
    dtVcopy(end, goal);
    const bool partial = path[npath - 1] != targetRef;
    if (partial) query_->closestPointOnPoly(path[npath - 1], goal, end, nullptr);
    ag->corridor.setCorridor(end, path, npath);
    ag->boundary.reset();
    ag->partial = partial;
    ag->targetRef = path[npath - 1];
    dtVcopy(ag->targetPos, end);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->topologyOptTime = 0;
    a->hasPath_ = true;
    a->partial_ = partial;
    a->cornersFresh_ = false;
    a->destination_ = V(goal);
    return true;
}

void NavWorld::ResetAgentPath(NavMeshAgent* a) {
    a->hasPath_ = false;
    a->partial_ = false;
    a->arrived_ = false;
    a->remainingValid_ = false;
    if (a->slot_ >= 0) {
        const float zero[3] = {0, 0, 0};
        crowd_->requestMoveVelocity(a->slot_, zero);
    }
}

bool NavWorld::WarpAgent(NavMeshAgent* a, const Vector3& pos) {
    if (!crowd_ || !hasNavMesh()) return false;
    Vector3 nearest;
    if (!Snap(pos, kPlaceExtents, &nearest, nullptr)) return false;
    UnplaceAgent(a);
    a->velocityWritten_ = false;
    a->velocity_ = Vector3(0);
    if (!PlaceAgent(a, nearest)) return false;
    if (a->updatePosition) {
        a->transform()->setPosition(a->nextPosition_);
        a->lastTransformPos_ = a->transform()->position();
    }
    return true;
}

float NavWorld::PathLength(dtCrowdAgent* ag, float limit, bool cornersUsable) {
    const float* target = ag->corridor.getTarget();
    if (cornersUsable && ag->ncorners > 0) {
        // The crowd's next few corners; the end corner follows the (possibly dragged) target.
        float len = 0;
        const float* prev = ag->npos;
        bool reachedEnd = false;
        for (int i = 0; i < ag->ncorners; ++i) {
            const bool end = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
            const float* c = end ? target : &ag->cornerVerts[i * 3];
            len += dtVdist(prev, c);
            prev = c;
            if (end) {
                reachedEnd = true;
                break;
            }
        }
        if (reachedEnd || len > limit) return len;
    }
    float straight[kMaxStraight * 3];
    unsigned char flags[kMaxStraight];
    int n = 0;
    query_->findStraightPath(ag->npos, target, ag->corridor.getPath(), ag->corridor.getPathCount(), straight,
                             flags, nullptr, &n, kMaxStraight);
    float len = 0;
    const float* prev = ag->npos;
    for (int i = 0; i < n; ++i) {
        len += dtVdist(prev, &straight[i * 3]);
        prev = &straight[i * 3];
    }
    return len;
}

float NavWorld::AgentRemainingDistance(NavMeshAgent* a) {
    dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a->hasPath_) return 0;
    const uint64_t frame = world_.time().frameCount;
    if (a->remainingValid_ && a->remainingFrame_ == frame) return a->remaining_;
    a->remaining_ = PathLength(ag, std::numeric_limits<float>::infinity(), a->cornersFresh_);
    a->remainingFrame_ = frame;
    a->remainingValid_ = true;
    return a->remaining_;
}

void NavWorld::ApplyAgentParams(NavMeshAgent* a, dtCrowdAgent* ag) {
    const Vector3 scale = glm::abs(a->transform()->lossyScale());
    dtCrowdAgentParams p = ag->params;
    p.radius = std::max(0.01f, a->radius * std::max(scale.x, scale.z));
    p.height = std::max(0.01f, a->height * scale.y);
    p.maxSpeed = (a->stopped_ || a->arrived_) ? 0.0f : std::max(0.0f, a->speed);
    p.maxAcceleration = std::max(0.0f, a->acceleration);
    p.collisionQueryRange = QueryRange(p.radius);
    p.pathOptimizationRange = std::max(p.radius * 30.0f, 1.0f);
    p.separationWeight = 0;
    p.queryFilterType = 0;
    p.userData = a;
    p.priority = static_cast<unsigned char>(PriorityOf(a));

    // Priority, absent from DetourCrowd: ignore less important neighbours, avoid more important ones harder.
    // (Last step's neighbours decide; the crowd's contact resolution pushes the less important.)
    const int mine = PriorityOf(a);
    bool more = false, less = false, equal = false;
    for (int j = 0; j < ag->nneis; ++j) {
        const NavMeshAgent* other = byIndex_[ag->neis[j].idx];
        if (!other) continue;
        const int theirs = PriorityOf(other);
        more |= theirs < mine;
        less |= theirs > mine;
        equal |= theirs == mine;
    }
    p.updateFlags = kBaseFlags;
    p.obstacleAvoidanceType = kAvoidNormal;
    const bool walking = a->hasPath_ && p.maxSpeed > 0;
    if (walking && (world_.time().frameCount + a->slot_) % kShortcutEvery == 0)
        p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
    if (a->finalApproach_ || !walking) {
        // Standing agents have nothing to steer; near the end, avoiding the mesh edge would
        // keep an agent from a goal by a wall.
    } else if (more) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = kAvoidYield;
    } else if (!less || equal) {  // else every neighbour gives way to it
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    }
    crowd_->updateAgentParameters(a->slot_, &p);
}

// ============================================================================ the step
void NavWorld::OnNavigation(float dt) {
    if (!crowd_ || agents_.empty() || !(dt > 0)) return;

    // Pre-step: transform moves from outside, arrival, settings, written velocities.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->slot_ < 0) continue;
        a->transformAtLast_ = false;
        if (a->updatePosition) {
            const Vector3 tp = a->transform()->position();
            a->transformAtLast_ = tp == a->lastTransformPos_;
            if (glm::length(tp - a->lastTransformPos_) > 1e-3f) {
                // Moved by someone else: continue from there, still heading for the destination.
                const bool hadPath = a->hasPath_;
                const Vector3 dest = a->destination_;
                UnplaceAgent(a);
                a->lastTransformPos_ = tp;
                if (PlaceAgent(a, tp) && hadPath) PathAgent(a, dest);
                if (a->slot_ < 0) continue;
            }
        }
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->slot_);
        a->finalApproach_ = false;
        if (a->hasPath_) {
            const float limit = std::max(a->stoppingDistance, kArriveEpsilon);
            const float approach = 2 * ag->params.radius;  // where the crowd starts slowing down
            const float length = PathLength(ag, std::max(limit, approach), a->cornersFresh_);
            const bool arrived = length <= limit;
            if (arrived && !a->arrived_) dtVset(ag->vel, 0, 0, 0);
            a->arrived_ = arrived;
            a->finalApproach_ = length < approach;
        } else {
            a->arrived_ = false;
        }
        ApplyAgentParams(a, ag);
        if (a->velocityWritten_) {
            dtVset(ag->vel, a->writtenVelocity_.x, 0, a->writtenVelocity_.z);
            a->velocityWritten_ = false;
        }
    }

    crowd_->update(dt, nullptr);
    SyncTransforms(dt);
}

void NavWorld::SyncTransforms(float dt) {
    for (NavMeshAgent* a : agents_) {
        dtCrowdAgent* ag = CrowdAgent(a);
        if (!ag) continue;
        a->velocity_ = V(ag->vel);
        a->desiredVelocity_ = V(ag->dvel);
        a->nextPosition_ = V(ag->npos);
        a->cornersFresh_ = a->hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        a->remainingValid_ = false;
        Transform* t = a->transform();
        if (a->updatePosition) {
            // A standing agent (most of a battle) keeps its transform, and so its version:
            // its collider, shadow and bar have nothing to follow.
            if (!a->transformAtLast_ || a->nextPosition_ != a->lastTransformPos_) t->setPosition(a->nextPosition_);
            a->lastTransformPos_ = a->nextPosition_;
        }
        if (a->updateRotation) {
            const Vector3 dir(ag->dvel[0], 0, ag->dvel[2]);
            if (glm::dot(dir, dir) > 1e-4f) {
                // Yaw toward the steering direction at angularSpeed, upright.
                const Vector3 f = t->rotation() * Vector3(0, 0, 1);
                const float have = std::atan2(f.x, f.z);
                const float want = std::atan2(dir.x, dir.z);
                const float step = std::max(0.0f, a->angularSpeed) * Mathf::Deg2Rad * dt;
                const float delta = std::clamp(std::remainder(want - have, 2 * Mathf::PI), -step, step);
                t->setRotation(glm::angleAxis(have + delta, Vector3(0, 1, 0)));
            }
        }
    }
}

}  // namespace engine
