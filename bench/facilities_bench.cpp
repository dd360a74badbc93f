// Engine facilities the game leans on every physics step.
//
// Physics: one step of 300 dynamic spheres resting on the hole's ground, whose mesh (a
// square with a 10-corner opening) is rebuilt every step as the hole moves. Goal: at most
// 1 ms median in a release build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "physics/GroundMesh.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

// 300 spheres of radius 0.5 on a grid around an opening of radius 1.5 that circles the origin;
// the grid leaves room so no sphere falls in and the load stays the same for every step.
struct HoleScene {
    World world;
    PhysicsWorld& physics;
    MeshCollider* ground = nullptr;
    testing_support::GroundMesh mesh;
    std::vector<Rigidbody*> spheres;
    float angle = 0;
    bool moving;

    HoleScene(int count, bool movingHole) : physics(world.System<PhysicsWorld>()), moving(movingHole) {
        GameObject* g = world.CreateGameObject("HoleGround");
        ground = g->AddComponent<MeshCollider>();
        Rebuild();
        for (int i = 0; static_cast<int>(spheres.size()) < count; ++i) {
            int gx = i % 24 - 12, gz = i / 24 - 12;
            if (std::abs(gx) < 4 && std::abs(gz) < 4) continue;
            GameObject* s = world.CreateGameObject("Sphere");
            s->transform()->setPosition(Vector3(gx * 1.2f, 0.5f, gz * 1.2f));
            s->AddComponent<SphereCollider>()->setRadius(0.5f);
            spheres.push_back(s->AddComponent<Rigidbody>());
        }
        for (int i = 0; i < 50; ++i) Step();  // settle
    }
    void Rebuild() {
        if (moving) angle += kStep;
        testing_support::BuildGroundWithOpening(mesh, Vector3(std::cos(angle) * 1.5f, 0, std::sin(angle) * 1.5f), 1.5f);
        ground->SetMesh(mesh.vertices, mesh.triangles);
    }
    // What one fixed step of the hole round costs the physics: the ground, then the step.
    void Step() {
        Rebuild();
        physics.Step(kStep);
    }
};

void Quiet() { Debug::SetEchoToStderr(false); }

void BM_PhysicsStep_300Spheres_GroundRebuiltEveryStep(benchmark::State& state) {
    Quiet();
    HoleScene scene(300, true);
    for (auto _ : state) scene.Step();
    int resting = 0;
    for (Rigidbody* rb : scene.spheres) resting += rb->transform()->position().y > 0.4f;
    state.counters["spheres_on_ground"] = resting;
    state.counters["objects"] = scene.physics.objectCount();
}
BENCHMARK(BM_PhysicsStep_300Spheres_GroundRebuiltEveryStep)->Unit(benchmark::kMicrosecond);

// The same scene while the hole stands still: the mesh is set again unchanged and the
// spheres fall asleep after two seconds.
void BM_PhysicsStep_300Spheres_HoleStill(benchmark::State& state) {
    Quiet();
    HoleScene scene(300, false);
    for (int i = 0; i < 150; ++i) scene.Step();
    for (auto _ : state) scene.Step();
    int asleep = 0;
    for (Rigidbody* rb : scene.spheres) asleep += rb->IsSleeping();
    state.counters["asleep"] = asleep;
}
BENCHMARK(BM_PhysicsStep_300Spheres_HoleStill)->Unit(benchmark::kMicrosecond);

// The hole's pull: an overlap query into a fixed buffer of 100 around the hole, among 300.
void BM_OverlapSphereNonAlloc_100Buffer(benchmark::State& state) {
    Quiet();
    HoleScene scene(300, true);
    Collider* buffer[100];
    int found = 0;
    for (auto _ : state) {
        found = Physics::OverlapSphereNonAlloc(Vector3(6, 0, 0), 6.0f, buffer);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_OverlapSphereNonAlloc_100Buffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
