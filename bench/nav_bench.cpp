// Navigation costs: one crowd step of 500 agents, and building a 60 x 60 m arena's navmesh.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavBoxSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

using namespace engine;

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

BENCHMARK_MAIN();
