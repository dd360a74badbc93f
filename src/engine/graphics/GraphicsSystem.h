#pragma once
// The world's graphics state, headless as well as windowed: which renderers, cameras,
// lights, particle systems and trails are live, the camera brains and impulse shakes, and
// the per-frame simulation of particles and trails (after LateUpdate). It also turns
// particles, trails and blob shadows into plain vertex lists, so a window backend only has
// to upload and draw them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Frustum.h"
#include "engine/graphics/Frustum.h"
#include "engine/graphics/Mesh.h"

namespace engine {

class MeshRenderer;
class TrailRenderer;
class ParticleSystem;
class VirtualCamera;
class CameraBrain;

// One corner of a camera-facing quad, ribbon or ground blob; triangles come in threes.
struct BillboardVertex {
    Vector3 position{0};
    Color color = Color::White();
    Vector2 uv{0.5f, 0.5f};  // the soft edge: distance of (uv * 2 - 1) from the centre
};

struct BlobShadow {
    Vector3 center{0};  // on the ground, a hair above it
    float radius = 0.5f;
    float alpha = 0.4f;
};

struct CameraImpulse {
    Vector3 velocity{0};
    float frequency = 1;
    float duration = 0.25f;
    float elapsed = 0;
    bool ignoreTimeScale = false;
    uint32_t seed = 0;
};

class GraphicsSystem : public WorldSystem {
public:
    explicit GraphicsSystem(World& world);

    void OnRender() override { UpdateFrame(); }
    // Simulates particles and trails, advances shakes and updates the brains; runs once
    // per frame however often it is called.
    void UpdateFrame();

    // ---- registries (components add themselves while active and enabled)
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }
    std::vector<MeshRenderer*> meshRenderers;
    // The same renderers by the root of their hierarchy (a unit, a map, a prop), so a drawer
    // can pass over a whole root out of view without touching its renderers. A group's root is
    // its renderers' root when they were enabled; a drawer checks that now and then (Regroup).
    struct RenderGroup {
        Transform* root = nullptr;  // null: a free slot
        std::vector<MeshRenderer*> renderers;
        float radius = -1;        // of a sphere round `root` holding them all; < 0: not yet measured
    };
    const std::vector<RenderGroup>& renderGroups() const { return groups_; }
    std::vector<RenderGroup>& renderGroups() { return groups_; }
    void AddMeshRenderer(MeshRenderer* r);
    void RemoveMeshRenderer(MeshRenderer* r);
    // Moves a renderer to the group of its current root (after a change of parent).
    void Regroup(MeshRenderer* r);
    // A renderer a merged mesh draws (see StaticBatch): in no group from now on, but still a
    // blob's caster or ground.
    void SetBatched(MeshRenderer* r);
    // Set where something draws: the mesh a StaticBatch merges in place of a renderer's own,
    // given the world radius it is drawn at (a drawer on a software rasteriser gives coarser
    // round shapes to small ones). Null headless.
    std::function<std::shared_ptr<Mesh>(const std::shared_ptr<Mesh>&, float)> batchMesh;
    std::vector<TrailRenderer*> trails;
    std::vector<ParticleSystem*> particleSystems;
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<VirtualCamera*> virtualCameras;
    std::vector<CameraBrain*> brains;
    uint64_t NextActivation() { return ++activationCounter_; }

    // Enabled cameras by ascending depth (ties: registration order).
    std::vector<Camera*> CamerasByDepth() const;

    // ---- shakes
    void AddImpulse(const CameraImpulse& impulse);
    const std::vector<CameraImpulse>& impulses() const { return impulses_; }
    // The summed displacement (world units) and rotation (Euler degrees) of running shakes.
    Vector3 ImpulsePosition() const;
    Vector3 ImpulseEuler() const;

    // ---- drawing data
    // Blobs under every shadow-casting mesh renderer, on the highest shadow-receiving
    // renderer below it, else on y = 0. With a view, casters whose blob cannot reach it may
    // be left out (a measured group out of view is passed over whole).
    void CollectBlobShadows(std::vector<BlobShadow>& out, const Frustum* view = nullptr) const;
    // Flat soft discs on the ground for the blobs.
    static void BuildBlobShadowQuads(const std::vector<BlobShadow>& blobs, std::vector<BillboardVertex>& out);
    // Camera-facing quads for every live particle of a system, far to near.
    static void BuildParticleQuads(const ParticleSystem& ps, const Camera& cam, std::vector<BillboardVertex>& out);
    // A camera-facing ribbon through a trail's points and its head.
    static void BuildTrailRibbon(const TrailRenderer& trail, const Camera& cam, std::vector<BillboardVertex>& out);

private:
    World& world_;
    mutable std::vector<Bounds> shadowGrounds_, shadowCasters_;  // kept so a frame allocates nothing
    mutable std::vector<uint8_t> groupSeen_;                      // per group: 0 not asked, 1 seen, 2 not
    uint64_t lastFrame_ = 0;
    // UpdateFrame's copies of the lists, kept so a frame allocates nothing.
    std::vector<ParticleSystem*> particlesNow_;
    std::vector<TrailRenderer*> trailsNow_;
    std::vector<VirtualCamera*> camerasNow_;
    std::vector<CameraBrain*> brainsNow_;
    std::vector<Frustum> views_;  // the cameras' this frame, for the animation players
    void JoinGroup(MeshRenderer* r);
    void LeaveGroup(MeshRenderer* r);
    uint64_t activationCounter_ = 0;
    std::vector<RenderGroup> groups_;
    std::vector<uint32_t> freeGroups_;
    std::unordered_map<Transform*, uint32_t> groupOfRoot_;
    std::vector<CameraImpulse> impulses_;
};

// The current world's graphics system.
GraphicsSystem& Graphics();

}  // namespace engine
