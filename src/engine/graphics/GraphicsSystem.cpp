/*
 * Advances the visual effects and cameras once per frame, keeps mesh renderers grouped by their
 * root transform, and turns blob shadows, particles and trails into triangles. UpdateFrame runs
 * effects first, then virtual cameras, then the brains, and last hands the resulting camera
 * frustums to the animation system. The groups let the shadow pass reject a whole hierarchy with
 * one test. CollectBlobShadows clears its output, while the Build functions append to theirs, so
 * several sources can share one vertex list.
 */
#include "engine/graphics/GraphicsSystem.h"

#include <numeric>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/graphics/VirtualCamera.h"

namespace engine {

GraphicsSystem::GraphicsSystem(World& world) : world_(world) {}

// Creates the system on first use, and throws when no world is current.
GraphicsSystem& Graphics() { return World::Get().System<GraphicsSystem>(); }

std::vector<Camera*> GraphicsSystem::CamerasByDepth() const {
    std::vector<Camera*> out = cameras;
    // The sort is stable so that cameras of equal depth keep their order in the list and don't
    // swap from frame to frame.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

void GraphicsSystem::UpdateFrame() {
    const TimeState& t = world_.time();
    // Further calls in the same frame do nothing; otherwise each one would advance the effects by
    // another deltaTime.
    if (lastFrame_ == t.frameCount) return;
    lastFrame_ = t.frameCount;
    const float dt = t.deltaTime, udt = t.unscaledDeltaTime;

    // Copies: a finished effect may disable or destroy itself mid-loop.
    particlesNow_.assign(particleSystems.begin(), particleSystems.end());
    for (ParticleSystem* ps : particlesNow_)
        if (ps->isActiveAndEnabled()) ps->Simulate(dt, udt);
    trailsNow_.assign(trails.begin(), trails.end());
    for (TrailRenderer* tr : trailsNow_)
        if (tr->isActiveAndEnabled()) tr->Simulate(dt, udt);

    for (auto& i : impulses_) i.elapsed += i.ignoreTimeScale ? udt : dt;
    // Expired impulses go before the shake is sampled below, so sampling sees only those with
    // elapsed < duration.
    std::erase_if(impulses_, [](const CameraImpulse& i) { return i.elapsed >= i.duration; });

    // Virtual cameras share one time step, chosen by the first brain, whereas each brain is
    // updated with its own.
    const float camDt = !brains.empty() && brains.front()->ignoreTimeScale ? udt : dt;
    camerasNow_.assign(virtualCameras.begin(), virtualCameras.end());
    for (VirtualCamera* v : camerasNow_)
        if (v->isActiveAndEnabled()) v->UpdateCameraState(camDt);
    const Vector3 shakePos = ImpulsePosition(), shakeRot = ImpulseEuler();
    brainsNow_.assign(brains.begin(), brains.end());
    for (CameraBrain* b : brainsNow_)
        if (b->isActiveAndEnabled()) b->UpdateBrain(b->ignoreTimeScale ? udt : dt, shakePos, shakeRot);

    // The cameras stand where they draw from: figures held back that one may now see are
    // posed before anything is drawn.
    if (AnimationViews* views = world_.FindSystem<AnimationViews>()) {
        // Needs the final camera poses, so it must stay after the brains. Cameras drawn by the UI
        // count as views too.
        views_.clear();
        for (Camera* c : cameras)
            if (c->isActiveAndEnabled()) views_.push_back(Frustum::FromViewProjection(c->viewProjectionMatrix()));
        views->SetViews(views_);
    }
}

// ============================================================================ groups
void GraphicsSystem::AddMeshRenderer(MeshRenderer* r) {
    if (r->registered_) return;
    r->registered_ = true;
    meshRenderers.push_back(r);
    // Batched renderers stay in meshRenderers but belong to no group, which group_ == UINT32_MAX
    // marks.
    if (!r->batched_) JoinGroup(r);
}

void GraphicsSystem::RemoveMeshRenderer(MeshRenderer* r) {
    if (!r->registered_) return;
    r->registered_ = false;
    std::erase(meshRenderers, r);
    if (r->group_ != UINT32_MAX) LeaveGroup(r);
}

void GraphicsSystem::SetBatched(MeshRenderer* r) {
    r->batched_ = true;
    if (r->group_ != UINT32_MAX) LeaveGroup(r);
}

void GraphicsSystem::Regroup(MeshRenderer* r) {
    if (r->group_ == UINT32_MAX) return;
    // Works after the transform has already moved to another root, because LeaveGroup uses the
    // stored group index and not the current root.
    LeaveGroup(r);
    JoinGroup(r);
}

void GraphicsSystem::JoinGroup(MeshRenderer* r) {
    Transform* root = r->transform()->root();
    // The 0 is a placeholder: a newly added root gets its real index just below, from the free
    // list if possible.
    auto [it, added] = groupOfRoot_.try_emplace(root, 0u);
    if (added) {
        if (freeGroups_.empty()) {
            it->second = static_cast<uint32_t>(groups_.size());
            groups_.emplace_back();
        } else {
            it->second = freeGroups_.back();
            freeGroups_.pop_back();
        }
        groups_[it->second].root = root;
    }
    // Taken only now, since emplace_back above may move the groups in memory.
    RenderGroup& g = groups_[it->second];
    r->group_ = it->second;
    r->slot_ = static_cast<uint32_t>(g.renderers.size());
    g.renderers.push_back(r);
    g.radius = -1;  // measured again before it is next culled
}

void GraphicsSystem::LeaveGroup(MeshRenderer* r) {
    RenderGroup& g = groups_[r->group_];
    MeshRenderer* last = g.renderers.back();
    // Removal in constant time: the last renderer fills the gap and takes over its slot. Removing
    // A from [A, B, C] leaves [C, B] with C in slot 0. If r is itself the last, it is written over
    // itself and then popped.
    g.renderers[r->slot_] = last;
    last->slot_ = r->slot_;
    g.renderers.pop_back();
    if (g.renderers.empty()) {
        // An emptied group is kept for reuse instead of erased, so the indices held by other
        // renderers stay valid. A group that still has members keeps its radius, which can only be
        // too large for them.
        groupOfRoot_.erase(g.root);
        g.root = nullptr;
        g.radius = -1;
        freeGroups_.push_back(r->group_);
    }
    r->group_ = UINT32_MAX;
}

// ============================================================================ blob shadows
void GraphicsSystem::CollectBlobShadows(std::vector<BlobShadow>& out, const Frustum* view) const {
    out.clear();
    // One pass over the renderers (most of them are neither), then the casters on the grounds.
    std::vector<Bounds>& grounds = shadowGrounds_;
    // These lists are members reused between calls, so although the method is const, two calls on
    // the same system must not overlap.
    std::vector<Bounds>& casters = shadowCasters_;
    grounds.clear();
    casters.clear();
    // A blob lies under its caster, at most a little below y = 0 and a little wider than it:
    // the column from the top of what casts down to there, widened, holds every blob it makes.
    auto columnSeen = [view](const Vector3& at, float halfWidth, float top, float bottom) {
        // A caster from y = 1 to y = 3 with half width 0.5 gives low = -2 and half = 2.5: a sphere
        // centred at y = 0.5 with radius 3.75.
        const float low = std::min(bottom, 0.0f) - 2.0f, half = 0.5f * (top - low);
        return view->MayContain(Vector3(at.x, low + half, at.z), half + 2.5f * halfWidth);
    };
    // One entry per group: 0 not tested yet, 1 seen, 2 out of view. The test runs once per group,
    // for its first caster.
    if (view) groupSeen_.assign(groups_.size(), 0);
    for (MeshRenderer* r : meshRenderers) {
        if (!r->castShadows && !r->receiveShadows) continue;
        // Only casters are culled. A ground must stay listed, or a visible blob would lose the
        // height of its surface.
        if (view && r->castShadows && r->group_ != UINT32_MAX) {
            uint8_t& seen = groupSeen_[r->group_];
            if (!seen) {
                const RenderGroup& g = groups_[r->group_];
                const Vector3 at = g.root->position();
                // A negative radius means the group hasn't been measured, so it counts as seen and
                // its casters are tested one by one below.
                seen = g.radius < 0 || columnSeen(at, g.radius, at.y + g.radius, at.y - g.radius) ? 1 : 2;
            }
            if (seen == 2) continue;
        }
        if (!r->drawnMesh()) continue;
        (r->castShadows ? casters : grounds).push_back(r->bounds());
    }

    for (const Bounds& b : casters) {
        float bottom = b.min().y;
        if (view && !columnSeen(b.center, std::max(b.extents.x, b.extents.z), b.max().y, bottom)) continue;
        float groundY = 0;
        bool found = false;
        for (const Bounds& g : grounds) {
            Vector3 lo = g.min(), hi = g.max();
            // Only the caster's centre decides which surface it is over; one hanging over an edge
            // keeps its whole blob on that surface.
            if (b.center.x < lo.x || b.center.x > hi.x || b.center.z < lo.z || b.center.z > hi.z) continue;
            // The 0.05 tolerance still accepts a surface that the caster sinks into slightly.
            // Among the accepted surfaces the highest wins.
            if (hi.y > bottom + 0.05f) continue;  // the object is below this surface
            if (!found || hi.y > groundY) groundY = hi.y;
            found = true;
        }
        // Nothing under it and sunk below the floor (falling into a hole): no blob.
        if (!found && bottom < -0.05f) continue;
        float radius = 0.5f * std::max(b.size().x, b.size().z) * 1.25f;
        if (radius <= 0) continue;
        float height = std::max(0.0f, bottom - groundY);
        // Fades linearly with height. A caster 1 unit wide has radius 0.625 and fades out over
        // 4.75 units, so at 2.375 above the ground alpha is 0.25.
        float alpha = 0.5f * Mathf::Clamp01(1.0f - height / (radius * 6.0f + 1.0f));
        if (alpha <= 0.01f) continue;
        // Lifted slightly so the blob doesn't flicker against the surface it lies on.
        out.push_back({{b.center.x, groundY + 0.015f, b.center.z}, radius, alpha});
    }
}

void GraphicsSystem::BuildBlobShadowQuads(const std::vector<BlobShadow>& blobs, std::vector<BillboardVertex>& out) {
    for (const auto& s : blobs) {
        Color c(0, 0, 0, s.alpha);
        Vector3 p = s.center;
        float r = s.radius;
        BillboardVertex v[4] = {{p + Vector3(-r, 0, -r), c, {0, 0}},
                                {p + Vector3(r, 0, -r), c, {1, 0}},
                                {p + Vector3(r, 0, r), c, {1, 1}},
                                {p + Vector3(-r, 0, r), c, {0, 1}}};
        out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
}

// ============================================================================ particles
void GraphicsSystem::BuildParticleQuads(const ParticleSystem& ps, const Camera& cam, std::vector<BillboardVertex>& out) {
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    Quaternion rot = cam.transform()->rotation();
    Vector3 right = rot * Vector3(1, 0, 0), up = rot * Vector3(0, 1, 0), fwd = rot * Vector3(0, 0, 1);
    Vector3 eye = cam.transform()->position();

    std::vector<Vector3> world(parts.size());
    std::vector<float> depth(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        world[i] = ps.WorldPosition(parts[i]);
        depth[i] = glm::dot(world[i] - eye, fwd);
    }
    std::vector<size_t> order(parts.size());
    std::iota(order.begin(), order.end(), 0);
    // Farthest first, so nearer transparent quads blend over those behind them. Sorting indices
    // leaves the particles themselves in place.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] > depth[b]; });

    for (size_t i : order) {
        const Particle& p = parts[i];
        float half = ps.ParticleSize(p) * 0.5f;
        if (half <= 0) continue;
        float a = glm::radians(p.rotation), ca = std::cos(a), sa = std::sin(a);
        // Turns the quad's axes within the camera plane, so it keeps facing the camera: at 90
        // degrees r points along up and u along -right.
        Vector3 r = (right * ca + up * sa) * half, u = (up * ca - right * sa) * half;
        Color c = ps.ParticleColor(p);
        Vector3 w = world[i];
        BillboardVertex v[4] = {{w - r - u, c, {0, 0}}, {w + r - u, c, {1, 0}}, {w + r + u, c, {1, 1}}, {w - r + u, c, {0, 1}}};
        out.insert(out.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
}

// ============================================================================ trails
void GraphicsSystem::BuildTrailRibbon(const TrailRenderer& trail, const Camera& cam, std::vector<BillboardVertex>& out) {
    struct P {
        Vector3 pos;
        float age;
    };
    std::vector<P> pts;
    for (auto& p : trail.points()) pts.push_back({p.position, p.age});
    Vector3 head = trail.transform()->position();
    // While emitting, the ribbon reaches the current position and not just the last stored point.
    // A head that coincides with that point is skipped, as it would add a segment of no length.
    if (trail.emitting && (pts.empty() || glm::length(head - pts.back().pos) > 1e-4f)) pts.push_back({head, 0});
    if (pts.size() < 2) return;

    Vector3 eye = cam.transform()->position();
    std::vector<BillboardVertex> edge;  // left, right for each point
    for (size_t i = 0; i < pts.size(); ++i) {
        // Runs from the previous point to the next, clamped at both ends, so the ribbon bends
        // evenly at inner points.
        Vector3 tangent = pts[std::min(i + 1, pts.size() - 1)].pos - pts[i > 0 ? i - 1 : 0].pos;
        Vector3 side = glm::cross(tangent, eye - pts[i].pos);
        // The cross product vanishes when the trail runs straight at the eye or its points
        // coincide. The fallbacks guarantee a nonzero vector, which normalize needs.
        if (glm::length(side) < 1e-6f) side = glm::cross(tangent, Vector3(0, 1, 0));
        if (glm::length(side) < 1e-6f) side = Vector3(1, 0, 0);
        side = glm::normalize(side) * (trail.WidthAt(pts[i].age) * 0.5f);
        Color c = trail.ColorAt(pts[i].age);
        edge.push_back({pts[i].pos + side, c, {0.5f, 0}});
        edge.push_back({pts[i].pos - side, c, {0.5f, 1}});
    }
    // Neighbouring points share their edge vertices, so the ribbon has no gaps: 3 points give 2
    // quads, or 12 vertices.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const auto &a = edge[2 * i], &b = edge[2 * i + 1], &c = edge[2 * i + 2], &d = edge[2 * i + 3];
        out.insert(out.end(), {a, b, d, a, d, c});
    }
}

}  // namespace engine
