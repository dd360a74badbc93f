// The real battle, N against N: units from the shipped templates (their animators, attack
// handlers, health bars) in the gameplay scene, on a wide arena with its navmesh, with crowd
// navigation, target finding, hits, projectiles, knockback, damage numbers and shadows. One
// benchmark iteration is one whole frame of the world. Frames are timed in the thread's CPU
// time, which a busy machine does not inflate; the wall time per frame is printed beside it.
//   build/release/bench/battle_bench --benchmark_repetitions=5
//   build/release/bench/battle_bench --per-side 300 --frames 600
//     battle per_side=300 frames=600 alive=A/E median_us=M wall_per_frame_us=W
//     battle crowd mean_alive=U mean_walking=K   (units alive and walking, per frame)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchScenes.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"

using namespace engine;

namespace {

using bench::BenchBattle;

// Units whose agent is moving: a walker steers around its neighbours, a standing one does not.
int Walking() {
    int n = 0;
    for (const auto* list : {&BattleManager::Instance()->Armies(), &BattleManager::Instance()->Enemies()})
        for (const auto& u : *list)
            if (u && !u->IsDead())
                if (const NavMeshAgent* a = u->Agent(); a && a->isOnNavMesh() && glm::length(a->velocity()) > 0.1f)
                    ++n;
    return n;
}

void BM_Battle(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    auto battle = std::make_unique<BenchBattle>(perSide);
    int frames = 0;
    for (auto _ : state) {
        state.SetIterationTime(battle->Step() * 1e-6);
        // A battle that ends, or has run 20 s, starts over (outside the timing).
        if (battle->Over() || ++frames >= 1200) {
            battle.reset();
            battle = std::make_unique<BenchBattle>(perSide);
            frames = 0;
        }
    }
    state.counters["per_side"] = perSide;
}
BENCHMARK(BM_Battle)->Arg(75)->Arg(150)->Arg(300)->Arg(600)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

// --per-side N --frames F: one battle, its median frame and the wall time per frame.
int RunOne(int perSide, int frames) {
    BenchBattle battle(perSide);
    std::vector<double> times;
    times.reserve(frames);
    // Units standing and walking over the timed frames: the work a frame has grows with them,
    // and a small battle thins out sooner.
    double unitFrames = 0, walkerFrames = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames && !battle.Over(); ++i) {
        unitFrames += battle.AliveArmy() + battle.AliveEnemies();
        walkerFrames += Walking();
        times.push_back(battle.Step());
    }
    const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    const int ran = static_cast<int>(times.size());
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double meanAlive = ran ? unitFrames / ran : 0.0, meanWalking = ran ? walkerFrames / ran : 0.0;
    // The first line keeps the form scripts read; what explains the cost goes on its own line.
    std::printf("battle per_side=%d frames=%d alive=%d/%d median_us=%.0f wall_per_frame_us=%.0f\n", perSide, ran,
                battle.AliveArmy(), battle.AliveEnemies(), median, ran ? wall / ran : 0.0);
    std::printf("battle crowd mean_alive=%.0f mean_walking=%.0f\n", meanAlive, meanWalking);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A fresh record: the player's saved upgrades would change the armies, and so the battle.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("battle_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dataDir);
    Paths::SetDataDir(dataDir.string());
    struct Cleanup {
        std::filesystem::path dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{dataDir};
    int perSide = -1, frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--per-side") && i + 1 < argc)
            perSide = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
    }
    if (perSide > 0) {
        if (frames <= 0) {
            std::fprintf(stderr, "battle_bench: --frames needs a positive count\n");
            return 2;
        }
        return RunOne(perSide, frames);
    }
    if (perSide == 0) {
        std::fprintf(stderr, "battle_bench: --per-side needs a positive count\n");
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
