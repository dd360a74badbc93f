// UI ray-casts and draw-list collection over a screen of 2,000 elements: 100 cards in a
// 10 x 10 grid, each a panel image with 19 small images in it (icons, labels' backdrops).
//   build/<dir>/bench/ui_bench --benchmark_repetitions=5   (Release)
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

namespace {

using namespace engine;

// Both benchmarks build the same Screenful before timing starts, then repeat one read of it: hit
// testing through EventSystem, or collecting draw commands. Each reuses a single output vector
// across iterations, and DoNotOptimize keeps the compiler from dropping the results. The counters
// are worked out after the loop, off the clock.
struct Screenful {
    std::unique_ptr<World> world;
    int elements = 0;
    Screenful() {
        Debug::SetEchoToStderr(false);
        // CreateUIObject is not passed a world, so the World has to exist before the first call.
        world = std::make_unique<World>();
        GameObject* root = CreateUIObject("Canvas");
        root->AddComponent<Canvas>();
        for (int card = 0; card < 100; ++card) {
            GameObject* panel = CreateUIObject("Card", root->transform());
            auto* rt = static_cast<RectTransform*>(panel->transform());
            rt->setSizeDelta({100, 180});
            // The steps equal the card size, so cards meet edge to edge. Card 37 is in column 7,
            // row 3, which gives (250, -270).
            rt->setAnchoredPosition({-450 + (card % 10) * 100.0f, -810 + (card / 10) * 180.0f});
            panel->AddComponent<Image>()->SetSprite("rounded");
            ++elements;
            for (int i = 0; i < 19; ++i) {
                GameObject* item = CreateUIObject("Item", panel->transform());
                auto* irt = static_cast<RectTransform*>(item->transform());
                irt->setSizeDelta({40, 24});
                // Items fill two columns, 18 apart vertically but 24 high, so vertical neighbours
                // overlap by 6.
                irt->setAnchoredPosition({-25 + (i % 2) * 50.0f, -80 + (i / 2) * 18.0f});
                Image* img = item->AddComponent<Image>();
                // Items 0, 3, 6 and so on to 18 opt out, leaving 12 of the 19 as ray-cast targets.
                img->raycastTarget = i % 3 != 0;
                ++elements;
            }
        }
        world->RunFrames(1);
    }
};

void BM_RaycastAll2000(benchmark::State& state) {
    Screenful s;
    EventSystem& es = s.world->System<EventSystem>();
    std::vector<RaycastResult> hits;
    const Vector2 points[] = {{270, 480}, {100, 200}, {400, 800}, {30, 930}, {510, 40}};
    size_t i = 0, total = 0;
    for (auto _ : state) {
        // Cycles through the five points, so the hits per cast reported below is an average over
        // different places on the screen.
        es.RaycastAll(points[i++ % 5], hits);
        total += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["elements"] = s.elements;
    state.counters["hits/cast"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll2000);

void BM_CollectDrawList2000(benchmark::State& state) {
    Screenful s;
    std::vector<UIDrawCommand> out;
    for (auto _ : state) {
        CollectUIDrawList(*s.world, out);
        benchmark::DoNotOptimize(out.data());
    }
    size_t verts = 0;
    // Sums the list left by the last iteration, so the counter describes one collection, not the
    // whole run.
    for (auto& c : out) verts += c.vertices.size();
    state.counters["vertices"] = static_cast<double>(verts);
}
BENCHMARK(BM_CollectDrawList2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
