// Engine core costs: a frame of many updating objects, many live routines resumed in a frame,
// many running tweens stepped, and instantiating a mid-sized prefab.
#include <benchmark/benchmark.h>

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// Each benchmark builds its own World, fills it with a fixed load outside the timed loop and times
// one operation per iteration. Spin and Ticker supply the work for the frame and routine
// benchmarks, while Leaf is the component that the prefab's JSON names. The routine and tween
// benchmarks drive their subsystem directly rather than through World::Step, which keeps the rest
// of a frame out of their figures.
class Spin : public Component {
    ENGINE_COMPONENT(Spin)
public:
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};

class Ticker : public Component {
    ENGINE_COMPONENT(Ticker)
public:
    long ticks = 0;
    // Never returns, so the number of live routines stays constant however long the benchmark
    // runs. It waits before it counts, so starting it adds nothing to ticks.
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++ticks;
        }
    }
};

// One frame with 10,000 objects, each with one updating component.
void BM_Frame10kUpdating(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    for (int i = 0; i < 10000; ++i) world.CreateGameObject("o")->AddComponent<Spin>();
    // An untimed frame first keeps one-off first-frame work out of the measurement.
    world.Step();
    for (auto _ : state) world.Step();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Frame10kUpdating)->Unit(benchmark::kMicrosecond);

// 10,000 live routines, all resumed in one frame.
void BM_Resume10kRoutines(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    auto* t = world.CreateGameObject("r")->AddComponent<Ticker>();
    // All the routines belong to one component and share its counter, so a frame that resumes them
    // all adds 10,000 to ticks.
    for (int i = 0; i < 10000; ++i) t->StartCoroutine(t->Loop());
    world.Step();
    // World::Step is not called here, so the frame number has to be advanced by hand before the
    // routines are resumed.
    for (auto _ : state) world.routines().frame++, world.routines().ResumeFrame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

// 10,000 running float tweens stepped once (the frame's tween phase).
void BM_Step10kTweens(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    std::vector<float> values(10000, 0.0f);
    // Each getter and setter refers to its own vector element, so values must not be resized once
    // the tweens exist. At 1/60 s per step, a duration of 1e6 s lasts 60 million steps, which
    // keeps the tweens running throughout.
    for (auto& v : values)
        Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1e6f).SetEase(Ease::OutQuad);
    auto& manager = world.System<TweenManager>();
    for (auto _ : state) manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Step10kTweens)->Unit(benchmark::kMicrosecond);

class Leaf : public Component {
    ENGINE_COMPONENT(Leaf)
public:
    float speed = 1;
    static void Reflect(TypeBuilder<Leaf>& t) { t.Field("speed", &Leaf::speed); }
};
ENGINE_REGISTER_TYPE(Leaf)

// Instantiating a 50-object prefab (1 root, 7 children, 42 grandchildren, one component each).
void BM_Instantiate50ObjectPrefab(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    Json root = {{"name", "Root"}, {"components", Json::array({{{"type", "Leaf"}}})}};
    Json children = Json::array();
    for (int c = 0; c < 7; ++c) {
        // Each child sets speed to its own index, 0 to 6, while the root and grandchildren leave
        // the field out.
        Json child = {{"name", "C" + std::to_string(c)}, {"components", Json::array({{{"type", "Leaf"}, {"speed", c}}})}};
        Json grand = Json::array();
        for (int g = 0; g < 6; ++g)
            grand.push_back({{"name", "G" + std::to_string(g)}, {"position", {g, 0, 0}},
                             {"components", Json::array({{{"type", "Leaf"}}})}});
        child["children"] = grand;
        children.push_back(child);
    }
    root["children"] = children;
    auto prefab = Prefab::FromJson(root, "bench");
    for (auto _ : state) {
        GameObject* go = prefab->Instantiate();
        state.PauseTiming();
        // Destroying the copy at once, off the clock, keeps copies from piling up in the world
        // between iterations.
        world.DestroyImmediate(go);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50ObjectPrefab)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
