// Building a level: the largest shipped layout parsed and its units and money items created
// on the hole map (the battle's navmesh is not part of it).
//   build/release/bench/level_bench --benchmark_repetitions=5   (Release)
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/data/DataManager.h"
#include "game/flow/GameBootstrap.h"
#include "game/level/ArenaManager.h"
#include "game/level/HoleMapManager.h"
#include "game/level/JsonLevel.h"
#include "game/level/Level.h"
#include "game/level/LevelLoader.h"
#include "game/level/MoneyItemFactory.h"
#include "game/level/UnitFactory.h"

using namespace engine;

namespace {

// The layout with the most items to place.
std::string LargestLayout(int& items) {
    std::string best;
    // Starting below zero lets a layout with no items still be chosen. If no layout can be loaded,
    // items stays -1 and the returned name is empty.
    items = -1;
    auto* data = DataManager::Instance();
    // Levels are numbered from 1, so the last one equals the size of the list.
    for (int level = 1; level <= static_cast<int>(data->levelDatas.size()); ++level) {
        std::string name = data->GetLevelNameForLevel(level);
        auto text = Resources::LoadText("LevelDatas/" + name);
        if (!text) continue;
        Json j = Json::parse(*text);
        // A missing list counts as empty; 40 units and no moneyItems entry give 40.
        int n = static_cast<int>(j.value("jsonUnits", Json::array()).size() + j.value("moneyItems", Json::array()).size());
        // The strict comparison keeps the earliest level when two layouts tie.
        if (n > items) {
            items = n;
            best = name;
        }
    }
    return best;
}

void BM_BuildLargestLevel(benchmark::State& state) {
    Debug::SetEchoToStderr(false);
    World world;
    GameBootstrap::Install(world);
    int items = 0;
    std::string name = LargestLayout(items);
    // Swaps the first five characters for the battle prefix, so "Level27" becomes "Battle27". The
    // name must have at least five characters, or substr throws.
    std::string battle = "Battle" + name.substr(5);
    auto* root = world.CreateGameObject("Managers");
    auto* units = root->AddComponent<UnitFactory>();
    auto* money = root->AddComponent<MoneyItemFactory>();
    for (auto& p : Resources::List("MoneyItems")) money->templates.emplace_back(p);
    // Init runs after the loop so that it sees the full template list.
    money->Init();
    auto* maps = root->AddComponent<HoleMapManager>();
    auto* arenas = world.CreateGameObject("Arenas")->AddComponent<ArenaManager>();
    LevelLoader loader(*units, *money, *maps, *arenas);
    loader.LoadLevel(name, battle);  // warm the template and stats caches
    for (auto _ : state) {
        Level* level = loader.LoadLevel(name, battle);
        state.PauseTiming();
        // The level is removed off the clock, so only loading is timed and each pass starts
        // without the previous pass's level.
        world.DestroyImmediate(level->gameObject());
        state.ResumeTiming();
    }
    state.SetLabel(name);
    // This is the count taken from the layout's JSON, not a count of the objects created.
    state.counters["items"] = items;
}
BENCHMARK(BM_BuildLargestLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
