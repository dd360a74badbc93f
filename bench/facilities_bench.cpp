// The engine facilities under load: physics, navigation and UI ray-casts.
//   build/release/bench/facilities_bench --benchmark_repetitions=5   (Release)
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/graphics/GroundWithOpening.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBoxSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

using namespace engine;

// ============================================================================ physics
// Engine facilities the game leans on every physics step.
//
// Physics: one step of 300 dynamic spheres resting on the hole's ground, whose mesh (a
// square with a 10-corner opening) is rebuilt every step as the hole moves. Goal: at most
// 1 ms median in a release build.
namespace {

constexpr float kStep = 0.02f;

// 300 spheres of radius 0.5 on a grid around an opening of radius 1.5 that circles the origin;
// the grid leaves room so no sphere falls in and the load stays the same for every step.
struct HoleScene {
    World world;
    PhysicsWorld& physics;
    MeshCollider* ground = nullptr;
    GroundMesh mesh;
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
        BuildGroundWithOpening(mesh, Vector3(std::cos(angle) * 1.5f, 0, std::sin(angle) * 1.5f), 1.5f);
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

// ============================================================================ navigation
// Navigation costs: one crowd step of 500 agents, and building a 60 x 60 m arena's navmesh.
namespace {

// A 60 x 60 m floor with ten crates and walls scattered over it.
NavMeshSurface* BuildArenaScene(World& world) {
    GameObject* arena = world.CreateGameObject("Arena");
    auto* surface = arena->AddComponent<NavMeshSurface>();
    auto box = [&](Vector3 center, Vector3 size, bool walkable) {
        auto* b = world.CreateGameObject("Box", arena->transform())->AddComponent<NavBoxSource>();
        b->center = center;
        b->size = size;
        b->walkable = walkable;
    };
    box({0, -0.5f, 0}, {60, 1, 60}, true);
    const Vector3 obstacles[10][2] = {{{-18, 1, -18}, {3, 2, 3}}, {{18, 1, -18}, {3, 2, 3}},
                                      {{-18, 1, 18}, {3, 2, 3}},  {{18, 1, 18}, {3, 2, 3}},
                                      {{0, 1, -12}, {8, 2, 1}},   {{0, 1, 12}, {8, 2, 1}},
                                      {{-10, 1, 0}, {1, 2, 6}},   {{10, 1, 0}, {1, 2, 6}},
                                      {{-25, 1, 0}, {2, 2, 2}},   {{25, 1, 0}, {2, 2, 2}}};
    for (const auto& o : obstacles) box(o[0], o[1], false);
    return surface;
}

void BM_NavMeshBuild60x60(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    NavMeshSurface* surface = BuildArenaScene(world);
    for (auto _ : state) benchmark::DoNotOptimize(surface->BuildNavMesh());
    state.counters["polys"] = surface->polygonCount();
}
BENCHMARK(BM_NavMeshBuild60x60)->Unit(benchmark::kMillisecond);

// Two armies of 250 walk to the far side and back, crossing in the middle.
void BM_CrowdUpdate500(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    BuildArenaScene(world)->BuildNavMesh();
    struct Walker {
        NavMeshAgent* agent;
        Vector3 a, b;
        bool toB = true;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < 500; ++i) {
        const int side = i < 250 ? -1 : 1, k = i % 250;
        const Vector3 home(side * (20.0f + (k % 5) * 1.2f), 0, -24.0f + (k / 5) * 0.98f);
        const Vector3 away(-home.x, 0, home.z);
        GameObject* go = world.CreateGameObject("Agent");
        go->transform()->setPosition(home);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->stoppingDistance = 0.5f;
        agent->avoidancePriority = i % 3 == 0 ? 80 : 50;
        agent->SetDestination(away);
        walkers.push_back({agent, home, away});
    }
    world.RunFrames(60);  // under way before timing
    for (auto _ : state) {
        for (Walker& w : walkers)
            if (w.agent->hasPath() && w.agent->remainingDistance() <= w.agent->stoppingDistance) {
                w.toB = !w.toB;
                w.agent->SetDestination(w.toB ? w.b : w.a);
            }
        world.Step();
    }
    state.counters["onMesh"] = world.System<NavWorld>().agentsOnNavMesh();
}
BENCHMARK(BM_CrowdUpdate500)->Unit(benchmark::kMillisecond);

// The battle's pattern: each of 500 agents chases an opponent, setting its destination to
// the opponent's position every frame, and stops at its attack range.
void BM_CrowdChase500(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    BuildArenaScene(world)->BuildNavMesh();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 500; ++i) {
        const int side = i < 250 ? -1 : 1, k = i % 250;
        GameObject* go = world.CreateGameObject("Unit");
        go->transform()->setPosition({side * (15.0f + (k % 10) * 1.0f), 0, -12.0f + (k / 10) * 1.0f});
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->stoppingDistance = 1.0f + (k % 3);
        agent->avoidancePriority = k % 4 == 0 ? 80 : 50;
        agents.push_back(agent);
    }
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            agents[i]->SetDestination(agents[(i + 250) % 500]->transform()->position());
        world.Step();
    }
}
BENCHMARK(BM_CrowdChase500)->Unit(benchmark::kMillisecond);

}  // namespace

// ============================================================================ UI
// UI ray-casts and draw-list collection over a screen of 2,000 elements: 100 cards in a
// 10 x 10 grid, each a panel image with 19 small images in it (icons, labels' backdrops).
//   build/<dir>/bench/ui_bench --benchmark_repetitions=5   (Release)
namespace {


struct Screenful {
    std::unique_ptr<World> world;
    int elements = 0;
    Screenful() {
        Debug::SetEchoToStderr(false);
        world = std::make_unique<World>();
        GameObject* root = CreateUIObject("Canvas");
        root->AddComponent<Canvas>();
        for (int card = 0; card < 100; ++card) {
            GameObject* panel = CreateUIObject("Card", root->transform());
            auto* rt = static_cast<RectTransform*>(panel->transform());
            rt->setSizeDelta({100, 180});
            rt->setAnchoredPosition({-450 + (card % 10) * 100.0f, -810 + (card / 10) * 180.0f});
            panel->AddComponent<Image>()->SetSprite("rounded");
            ++elements;
            for (int i = 0; i < 19; ++i) {
                GameObject* item = CreateUIObject("Item", panel->transform());
                auto* irt = static_cast<RectTransform*>(item->transform());
                irt->setSizeDelta({40, 24});
                irt->setAnchoredPosition({-25 + (i % 2) * 50.0f, -80 + (i / 2) * 18.0f});
                Image* img = item->AddComponent<Image>();
                img->raycastTarget = i % 3 != 0;
                ++elements;
            }
        }
        world->RunFrames(1);
    }
};

void BM_RaycastAll2000(benchmark::State& state) {
    Screenful s;
    EventSystem& es = s.world->System<EventSystem>();
    std::vector<RaycastResult> hits;
    const Vector2 points[] = {{270, 480}, {100, 200}, {400, 800}, {30, 930}, {510, 40}};
    size_t i = 0, total = 0;
    for (auto _ : state) {
        es.RaycastAll(points[i++ % 5], hits);
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["elements"] = s.elements;
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll2000);

void BM_CollectDrawList2000(benchmark::State& state) {
    Screenful s;
    std::vector<UIDrawCommand> out;
    for (auto _ : state) {
        CollectUIDrawList(*s.world, out);
        benchmark::DoNotOptimize(out.data());
    }
    size_t verts = 0;
    for (auto& c : out) verts += c.vertices.size();
    state.counters["vertices"] = static_cast<double>(verts);
}
BENCHMARK(BM_CollectDrawList2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
