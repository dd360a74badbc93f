// The hole round's frame cost, headless, in the real gameplay scene with the bot steering:
// the pull, the ground rebuilt every physics step, the layer switches, the swallowing and
// what the player sees of it (floating texts, flash, bounce, camera rig).
//   BM_HoleRoundFrame/75    the densest shipped level (Level27) as laid out
//   BM_HoleRoundFrame/320   its unit kinds on a dense grid over the whole map
//   BM_HoleRoundFrame/80..1280   the same kinds on one fixed map, ever denser (the scaling)
//   BM_HoleRound60Seconds   a full 60-second round, wall time
// Frame times are per world.Step(); "median_us" is the median frame. "allocs_median" and
// "allocs_max" count operator new calls per frame: ours, not Bullet's (it allocates through
// malloc). Only frames of a running round count: when the bot has swallowed everything the
// round is set up again (untimed), so a small level does not measure the battle after it;
// "rounds" says how many were played.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/hole/AutoplayBot.h"
#include "game/hole/Hole.h"
#include "game/level/JsonLevel.h"
#include "game/level/Level.h"
#include "game/level/LevelLoader.h"
#include "game/level/UnitFactory.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"

namespace {
// operator new calls, counted while a frame is measured.
thread_local long gAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Round {
    std::unique_ptr<engine::World> world;
    AutoplayBot* bot = nullptr;
    bool fixedMap = false;

    GameController* gc() const { return GameController::Instance(); }
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }

    // The gameplay scene at level 27 (the densest layout); with `items` above its count, its
    // unit kinds are laid on a grid over the map instead: rows of 16 going back, or with
    // `fixedMap`, a grid over one area that gets denser with the count.
    explicit Round(int items, bool fixedMap = false) : fixedMap(fixedMap) {
        engine::Debug::SetEchoToStderr(false);
        const auto dir = std::filesystem::temp_directory_path() / "sinkhole-hole-bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataDir(dir.string());
        world = std::make_unique<engine::World>();
        platform::Platform::Install(std::make_unique<platform::FakeAnalytics>());
        GameBootstrap::Install(*world);
        Profile::Instance().SetLevel(27);
        engine::SceneManager::LoadScene("Gameplay");
        world->RunUntil([&] { return InState(GameState::Menu); }, 600);
        ::Level* level = gc()->Level();
        if (items > level->ItemCount()) Relayout(*level, items);
        bot = world->CreateGameObject("AutoplayBot")->AddComponent<AutoplayBot>();
        world->RunUntil([&] { return InState(GameState::Hole); }, 600);
    }

    void Relayout(::Level& level, int items) {
        const JsonLevel layout = JsonLevel::Parse(LevelLoader::ReadLayout("Level27"), "LevelDatas/Level27");
        for (auto& u : level.Armies)
            if (u) world->DestroyImmediate(u->gameObject());
        level.Armies.clear();
        // 40 x 60 of map: 16 across, rows 2.4 apart, leaving the hole's start clear.
        int across = 16;
        float dx = 2.5f, dz = 2.1f;
        if (fixedMap) {
            // The area the 320 take: 37.5 across, 42 deep.
            across = std::max(1, static_cast<int>(std::lround(std::sqrt(items * 37.5f / 42.0f))));
            const int rows = (items + across - 1) / across;
            dx = 37.5f / static_cast<float>(across);
            dz = 42.0f / static_cast<float>(rows);
        }
        for (int i = 0; i < items; ++i) {
            const JsonUnit& kind = layout.jsonUnits[static_cast<size_t>(i) % layout.jsonUnits.size()];
            Unit* u = gc()->UnitFactory->CreateArmy(kind.unitID);
            u->transform()->SetParent(level.transform());
            const float s = u->Stats->FixScale;
            u->transform()->setLocalScale(engine::Vector3(s, s, s));
            u->SetMode(Unit::Mode::Hole);
            const float x = -18.75f + dx * static_cast<float>(i % across);
            const float z = -13.0f + dz * static_cast<float>(i / across);
            u->transform()->setPosition(engine::Vector3(x, 0, z));
            u->transform()->setLocalEulerAngles(engine::Vector3(0, 180, 0));
            level.Armies.emplace_back(u);
        }
    }
};

// Measures `state`'s frames of hole rounds made by `make`, a new one whenever the last ends.
template <class Make>
void MeasureFrames(benchmark::State& state, Make make) {
    std::unique_ptr<Round> round;
    int rounds = 0;
    auto begin = [&] {
        round.reset();  // one world at a time
        round = make();
        ++rounds;
        if (!round->InState(GameState::Hole)) return false;
        round->gc()->Hole->SetTime(1000000);  // the round never times out while measured
        return true;
    };
    if (!begin()) {
        state.SkipWithError("the bot did not reach the hole round");
        return;
    }
    std::vector<double> frames;
    std::vector<long> allocations;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    allocations.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        if (!round->InState(GameState::Hole) && !begin()) {
            state.SkipWithError("the bot did not reach the hole round");
            break;
        }
        const long before = gAllocations;
        const auto t0 = std::chrono::steady_clock::now();
        round->world->Step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations.push_back(gAllocations - before);
        state.SetIterationTime(s);
        frames.push_back(s * 1e6);
    }
    std::sort(frames.begin(), frames.end());
    std::sort(allocations.begin(), allocations.end());
    state.counters["median_us"] = frames.empty() ? 0 : frames[frames.size() / 2];
    state.counters["allocs_median"] =
        allocations.empty() ? 0 : static_cast<double>(allocations[allocations.size() / 2]);
    state.counters["allocs_max"] = allocations.empty() ? 0 : static_cast<double>(allocations.back());
    state.counters["items"] = static_cast<double>(round->gc()->Level()->ItemCount());
    state.counters["swallowed"] = static_cast<double>(round->gc()->Hole->collectedItems.size());
    state.counters["rounds"] = rounds;
}

void BM_HoleRoundFrame(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    MeasureFrames(state, [&] { return std::make_unique<Round>(items); });
}
BENCHMARK(BM_HoleRoundFrame)
    ->Arg(75)
    ->Arg(320)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_HoleRoundFrameFixedMap(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    MeasureFrames(state, [&] { return std::make_unique<Round>(items, true); });
}
BENCHMARK(BM_HoleRoundFrameFixedMap)
    ->RangeMultiplier(2)
    ->Range(80, 1280)
    ->Iterations(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_HoleRound60Seconds(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Round round(320);
        Hole* hole = round.gc()->Hole.get();
        hole->SetTime(60);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        round.world->RunUntil([&] { return !round.bot->reports.empty(); }, 60 * 70);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        const auto& r = round.bot->reports;
        state.counters["wall_s"] = wall;
        state.counters["frames"] = r.empty() ? 0 : r.front().frames;
        state.counters["swallowed"] = r.empty() ? 0 : r.front().swallowed;
        state.counters["items"] = r.empty() ? 0 : r.front().total;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HoleRound60Seconds)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
