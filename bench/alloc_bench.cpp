// Heap allocations per steady-state frame, headless, in the real gameplay scene: the menu,
// a hole round (level 1, and 1,280 items on one map) with the bot steering, a level's battle
// after the bot's round, and 300 against 300. Each case warms up first (first looks, pools,
// caches), then counts per frame:
//   allocs_median / allocs_max / allocs_mean   operator new: ours and the standard library's
//   bullet_median / bullet_max                 Bullet's own (btAlignedAlloc)
//   detour_max                                 Detour's own (dtAlloc)
//   build/release/bench/alloc_bench
//   build/release/bench/alloc_bench --trace 8 --benchmark_filter=Hole
// --trace N prints, per case, the N call stacks that allocated most in the counted frames.
#include <benchmark/benchmark.h>

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BenchScenes.h"

namespace {

std::atomic<long> gNew{0}, gBullet{0}, gDetour{0};

// Call stacks of counted allocations, kept in place: the hook itself must not allocate.
constexpr int kDepth = 24;
constexpr int kStacks = 1 << 14;
struct Stack {
    int depth = 0;
    void* frames[kDepth];
};
Stack gStacks[kStacks];
std::atomic<int> gStackCount{0};
std::atomic<bool> gTracing{false};
thread_local bool tInHook = false;

void Record() {
    if (!gTracing.load(std::memory_order_relaxed) || tInHook) return;
    const int i = gStackCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kStacks) return;
    tInHook = true;
    gStacks[i].depth = backtrace(gStacks[i].frames, kDepth);
    tInHook = false;
}

void* BulletAlloc(size_t n) {
    gBullet.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void* DetourAlloc(size_t n, dtAllocHint) {
    gDetour.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}

}  // namespace

void* operator new(std::size_t n) {
    gNew.fetch_add(1, std::memory_order_relaxed);
    Record();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    gNew.fetch_add(1, std::memory_order_relaxed);
    Record();
    const size_t al = static_cast<size_t>(a);
    if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

int gTraceTop = 0;

std::string Symbol(const char* line) {
    // "binary(mangled+0x1f) [0x...]"
    const char* open = std::strchr(line, '(');
    const char* plus = open ? std::strchr(open, '+') : nullptr;
    if (!open || !plus || plus == open + 1) return line;
    const std::string mangled(open + 1, plus);
    int status = 0;
    char* d = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

void PrintTopStacks(const char* name) {
    const int n = std::min(gStackCount.load(), kStacks);
    std::map<std::vector<void*>, int> counts;
    for (int i = 0; i < n; ++i)
        ++counts[std::vector<void*>(gStacks[i].frames + 1, gStacks[i].frames + gStacks[i].depth)];
    std::vector<std::pair<int, const std::vector<void*>*>> order;
    for (const auto& [stack, count] : counts) order.emplace_back(count, &stack);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("== %s: %d allocations in counted frames, %zu distinct stacks\n", name, n, order.size());
    for (int k = 0; k < gTraceTop && k < static_cast<int>(order.size()); ++k) {
        const auto& stack = *order[static_cast<size_t>(k)].second;
        std::printf("-- %d x\n", order[static_cast<size_t>(k)].first);
        char** lines = backtrace_symbols(const_cast<void**>(stack.data()), static_cast<int>(stack.size()));
        for (size_t f = 0; f < stack.size() && f < 14; ++f) {
            // The offset in its file, for addr2line -i on a build with debug info.
            Dl_info info{};
            const bool found = dladdr(stack[f], &info) && info.dli_fbase;
            const auto offset = found ? static_cast<char*>(stack[f]) - static_cast<char*>(info.dli_fbase) - 1 : 0;
            std::printf("   %s  [%s+0x%tx]\n", Symbol(lines[f]).c_str(), found ? info.dli_fname : "?", offset);
        }
        std::free(lines);
    }
}

// A scene to step; Running() is false once the state the case measures is over.
struct Case {
    virtual ~Case() = default;
    virtual bool Running() const = 0;
    virtual void Step() = 0;
};

struct RoundCase : Case {
    bench::Round round;
    GameState state;
    RoundCase(const bench::Round::Options& o, GameState s) : round(o), state(s) {}
    bool Running() const override { return round.InState(state); }
    void Step() override { round.world->Step(); }
};

struct BattleCase : Case {
    bench::BenchBattle battle;
    explicit BattleCase(int perSide) : battle(perSide) {}
    bool Running() const override { return !battle.Over(); }
    void Step() override { battle.Step(); }
};

long Median(std::vector<long> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Counts `state`'s frames of cases made by `make`, each after `warmup` frames of its own;
// a case whose state ends is made again (uncounted).
template <class Make>
void Count(benchmark::State& state, const char* name, int warmup, Make make) {
    std::unique_ptr<Case> c;
    auto begin = [&] {
        c.reset();
        c = make();
        for (int i = 0; i < warmup && c->Running(); ++i) c->Step();
        return c->Running();
    };
    if (!begin()) {
        state.SkipWithError("the case's state was not reached, or ended within the warm-up");
        return;
    }
    std::vector<long> news, bullets, detours;
    news.reserve(static_cast<size_t>(state.max_iterations));
    bullets.reserve(static_cast<size_t>(state.max_iterations));
    detours.reserve(static_cast<size_t>(state.max_iterations));
    gStackCount = 0;
    for (auto _ : state) {
        if (!c->Running() && !begin()) {
            state.SkipWithError("the case's state was not reached, or ended within the warm-up");
            break;
        }
        const long n0 = gNew, b0 = gBullet, d0 = gDetour;
        gTracing = gTraceTop > 0;
        const auto t0 = std::chrono::steady_clock::now();
        c->Step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gTracing = false;
        news.push_back(gNew - n0);
        bullets.push_back(gBullet - b0);
        detours.push_back(gDetour - d0);
        state.SetIterationTime(s);
    }
    long total = 0;
    for (long n : news) total += n;
    state.counters["allocs_median"] = static_cast<double>(Median(news));
    state.counters["allocs_max"] = news.empty() ? 0 : static_cast<double>(*std::max_element(news.begin(), news.end()));
    state.counters["allocs_mean"] = news.empty() ? 0 : static_cast<double>(total) / static_cast<double>(news.size());
    state.counters["bullet_median"] = static_cast<double>(Median(bullets));
    state.counters["bullet_max"] =
        bullets.empty() ? 0 : static_cast<double>(*std::max_element(bullets.begin(), bullets.end()));
    state.counters["detour_max"] =
        detours.empty() ? 0 : static_cast<double>(*std::max_element(detours.begin(), detours.end()));
    c.reset();
    if (gTraceTop > 0) PrintTopStacks(name);
}

bench::Round::Options Level(int level, bool bot) {
    bench::Round::Options o;
    o.level = level;
    o.bot = bot;
    o.desktopServices = true;
    return o;
}

void BM_MenuFrame(benchmark::State& state) {
    Count(state, "menu", 120, [] { return std::make_unique<RoundCase>(Level(1, false), GameState::Menu); });
}
BENCHMARK(BM_MenuFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

// range(0): the level, or with range(1) the items laid over one map of level 27.
void BM_HoleFrame(benchmark::State& state) {
    bench::Round::Options o = Level(static_cast<int>(state.range(0)), true);
    o.items = static_cast<int>(state.range(1));
    o.fixedMap = o.items > 0;
    Count(state, o.items ? "crowded hole round" : "hole round", 60, [&] {
        auto c = std::make_unique<RoundCase>(o, GameState::Hole);
        if (c->Running()) c->round.gc()->Hole->SetTime(1000000);  // no time-out while counted
        return c;
    });
}
BENCHMARK(BM_HoleFrame)
    ->Args({1, 0})
    ->Args({27, 1280})
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A level's own battle, reached through the bot's round, counted once the fight is on (the
// skill cards and the introduction before it load their popups).
void BM_LevelBattleFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Count(state, "level battle", 60, [&] {
        auto c = std::make_unique<RoundCase>(Level(level, true), GameState::Battle);
        c->round.world->RunUntil(
            [&] {
                const BattleManager* m = BattleManager::Instance();
                return c->Running() && m && m->IsFighting();
            },
            60 * 200);
        return c;
    });
}
BENCHMARK(BM_LevelBattleFrame)->Arg(10)->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BattleFrame(benchmark::State& state) {
    const int perSide = static_cast<int>(state.range(0));
    Count(state, "battle", 30, [&] { return std::make_unique<BattleCase>(perSide); });
}
BENCHMARK(BM_BattleFrame)->Arg(300)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--trace") && i + 1 < argc) {
            gTraceTop = std::atoi(argv[i + 1]);
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    {
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside the hook
    }
    btAlignedAllocSetCustom(BulletAlloc, std::free);
    dtAllocSetCustom(DetourAlloc, std::free);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
