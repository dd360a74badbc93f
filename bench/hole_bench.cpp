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

#include "BenchScenes.h"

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

using bench::Round;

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
