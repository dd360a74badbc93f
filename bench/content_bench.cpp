// Prefab instantiation: a 50-object prefab (each object a transform and one small component),
// compiled once, instantiated per iteration. Destroying the instance is not timed.
//   build/<dir>/bench/content_bench --benchmark_repetitions=5   (Release)
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Builds a JSON object tree in memory, compiles it with Prefab::FromJson, and times either
// stamping out instances or the compile itself. The component below gives each object a number, a
// vector and an object reference to fill through its reflected fields. The two instantiate
// benchmarks share one body and differ only in whether the tree names partners, so the gap between
// their times is what references add.
class BenchSpinner : public engine::Component {
    ENGINE_COMPONENT(BenchSpinner)
public:
    float speed = 90;
    engine::Vector3 axis{0, 1, 0};
    engine::Ref<engine::GameObject> partner;
    static void Reflect(engine::TypeBuilder<BenchSpinner>& t) {
        t.Field("speed", &BenchSpinner::speed)
            .Field("axis", &BenchSpinner::axis)
            .Field("partner", &BenchSpinner::partner);
    }
};
ENGINE_REGISTER_TYPE(BenchSpinner)

// 1 root + 7 children + 42 grandchildren = 50 objects. With references, every component
// refers to an object by path (resolved per instance).
engine::Json MakeTree(bool references) {
    using engine::Json;
    // The index makes each speed distinct: the root takes 0, then n runs depth first, so Child0 is
    // 1, its leaves 2 to 7, Child1 is 8, and the last leaf is 49 with speed 59.
    auto component = [&](int i, const std::string& partner) {
        Json c = {{"type", "BenchSpinner"}, {"speed", 10 + i}, {"axis", {0, 0, 1}}};
        if (references) c["partner"] = partner;
        return c;
    };
    Json root = {{"name", "Root"}, {"position", {1, 2, 3}}, {"components", Json::array({component(0, "")})}};
    Json children = Json::array();
    int n = 1;
    for (int c = 0; c < 7; ++c) {
        std::string cname = "Child" + std::to_string(c);
        Json child = {
            {"name", cname}, {"position", {c, 0, 0}}, {"components", Json::array({component(n++, "")})}};
        Json grand = Json::array();
        for (int g = 0; g < 6; ++g)
            grand.push_back({{"name", "Leaf" + std::to_string(g)},
                             {"scale", 0.5},
                             {"components", Json::array({component(n++, cname)})}});
        // The leaves go in before the push, since push_back stores a copy and later changes to
        // child would not reach the tree.
        child["children"] = grand;
        children.push_back(child);
    }
    root["children"] = children;
    return root;
}

void Instantiate(benchmark::State& state, bool references) {
    engine::Debug::SetEchoToStderr(false);
    engine::World world;
    auto prefab = engine::Prefab::FromJson(MakeTree(references), "bench");
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::GameObject* go = prefab->Instantiate();
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(go);
        // Destroyed on each pass so instances do not pile up in the world and later iterations
        // start from the same state.
        world.DestroyImmediate(go);
        // In seconds; it counts only because the registrations below ask for UseManualTime.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["objects"] = prefab->objectCount();
}

void BM_Instantiate50Objects(benchmark::State& state) {
    Instantiate(state, false);
}
void BM_Instantiate50ObjectsWithReferences(benchmark::State& state) {
    Instantiate(state, true);
}

// The tree is built once outside the loop. The library's own clock runs here, so freeing each
// compiled result is part of the time.
void BM_Compile50Objects(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::World world;
    engine::Json tree = MakeTree(true);
    for (auto _ : state) benchmark::DoNotOptimize(engine::Prefab::FromJson(tree, "bench"));
}

}  // namespace

BENCHMARK(BM_Instantiate50Objects)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Instantiate50ObjectsWithReferences)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Compile50Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
