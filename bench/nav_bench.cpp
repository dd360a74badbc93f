// The crowd alone, at a density that does not change with N, so a frame's cost per agent
// should not either: N soldiers (0.35 m, a battle's spacing) standing in a block, or marching
// in a 24-wide column to a line 60 m ahead. Items are agent-frames, so items_per_second is
// comparable across N; the battle's own growth (more of a bigger army walks, and packs
// tighter) is what battle_bench adds to this.
//   build/release/bench/nav_bench --benchmark_filter=Crowd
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

using namespace engine;

namespace {

constexpr int kColumns = 24;
constexpr float kSpacingX = 1.4f, kSpacingZ = 1.6f;

struct Crowd {
    std::unique_ptr<World> world;
    std::vector<NavMeshAgent*> agents;

    Crowd(int n, bool march) {
        Debug::SetEchoToStderr(false);
        world = std::make_unique<World>();
        const int rows = (n + kColumns - 1) / kColumns;
        const float depth = rows * kSpacingZ + 80;
        GameObject* arena = world->CreateGameObject("Arena");
        auto* surface = arena->AddComponent<NavMeshSurface>();
        auto* floor = world->CreateGameObject("Floor", arena->transform())->AddComponent<NavBoxSource>();
        floor->center = Vector3(0, -0.5f, depth * 0.5f - rows * kSpacingZ - 10);
        floor->size = Vector3(kColumns * kSpacingX + 20, 1, depth);
        floor->walkable = true;
        surface->BuildNavMesh();
        for (int i = 0; i < n; ++i) {
            GameObject* go = world->CreateGameObject("Agent");
            const float x = (i % kColumns - (kColumns - 1) * 0.5f) * kSpacingX;
            const float z = -(i / kColumns) * kSpacingZ;
            go->transform()->setPosition(Vector3(x, 0, z));
            auto* a = go->AddComponent<NavMeshAgent>();
            a->radius = 0.35f;
            a->height = 1.5f;
            a->speed = 3.1f;
            a->acceleration = 20;
            agents.push_back(a);
        }
        world->Step();
        if (march)
            for (NavMeshAgent* a : agents) a->SetDestination(a->transform()->position() + Vector3(0, 0, 60));
        world->Step();
    }
};

void BM_Crowd(benchmark::State& state, bool march) {
    const int n = static_cast<int>(state.range(0));
    auto crowd = std::make_unique<Crowd>(n, march);
    int frames = 0;
    for (auto _ : state) {
        crowd->world->Step();
        // About 10 s of marching, then a fresh column (outside the timing).
        if (++frames >= 600) {
            state.PauseTiming();
            crowd = std::make_unique<Crowd>(n, march);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_CAPTURE(BM_Crowd, Standing, false)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Crowd, Marching, true)->Arg(150)->Arg(300)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
