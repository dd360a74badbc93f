// One tween-manager step with many running value tweens (the budget: 10,000 in 1 ms).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

// Counts heap allocations, to show that stepping makes none.
static std::atomic<long> allocations{0};
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_TweenStep(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::World world;
    const int n = static_cast<int>(state.range(0));
    engine::Tweens::SetCapacity(n, 0);
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        // Infinite yoyo loops keep every tween running for the whole benchmark; the spread
        // of durations keeps them at different points of their curves.
        engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + i % 7, 0.5f + (i % 13) * 0.1f)
            .SetEase(i % 2 ? engine::Ease::OutQuad : engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    auto& manager = world.System<engine::TweenManager>();
    manager.Update(1.0f / 60, 1.0f / 60);  // every tween has started
    const long before = allocations.load();
    for (auto _ : state) {
        manager.Update(1.0f / 60, 1.0f / 60);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
    if (manager.ActiveCount() != n) state.SkipWithError("tweens ended during the benchmark");
}
BENCHMARK(BM_TweenStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
