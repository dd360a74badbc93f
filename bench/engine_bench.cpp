// Engine core costs: a frame of many updating objects, many live routines resumed in a frame,
// many running tweens stepped, and instantiating a mid-sized prefab.
#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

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
    for (int i = 0; i < 10000; ++i) t->StartCoroutine(t->Loop());
    world.Step();
    for (auto _ : state) world.routines().frame++, world.routines().ResumeFrame();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
