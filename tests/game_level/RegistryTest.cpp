// The unit-stats registry, the money-item factory and the cache list.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "game/hole/MoneyItem.h"
#include "game/level/AssetManager.h"
#include "game/level/CacheManager.h"
#include "game/level/ICache.h"

using namespace level_testing;

// Everything is read through the one instance. The first Instance() call loads the stats assets
// and writes the three log lines checked here, and the later call hands back the same pointer.
// Stats are keyed by their unit id, and an id that was not registered makes GetStats throw instead
// of returning null.
TEST_F(LevelTest, AssetManagerRegistersEveryUnitStatsByItsId) {
    AssetManager* assets = AssetManager::Instance();
    EXPECT_EQ(assets->unitStatsDic.size(), 4u);
    EXPECT_EQ(assets->GetStats("Tank").Health, 900);
    EXPECT_EQ(assets->unitStatsDic.at("GemBoy")->name, "GemBoy");
    EXPECT_TRUE(log.Contains("Start Load UnitStats"));
    EXPECT_TRUE(log.Contains("Loaded Ninja with id Ninja"));
    EXPECT_TRUE(log.Contains("Load 4 UnitStats Loaded"));
    EXPECT_EQ(AssetManager::Instance(), assets);  // set up once
    EXPECT_EQ(ThrownMessage([&] { assets->GetStats("Rambo"); }),
              "The given key 'Rambo' was not present in the dictionary.");
}

// Registration stops at the first bad asset but keeps what went in before it. In the second case A
// registers Ninja, B's Ninja3 is no known kind and throws, and C's Viking is never reached, so
// only Ninja remains. The files hold nothing but a UnitID, so the name at the start of each
// message comes from the asset's file name.
TEST_F(LevelTest, AStatsAssetWithABadIdStopsTheRegistration) {
    struct Case {
        std::map<std::string, std::string> files;  // asset name -> UnitID, loaded in name order
        std::string message;
        std::vector<std::string> registered;
    };
    const Case cases[] = {
        {{{"A", "Ninja"}, {"B", ""}, {"C", "Viking"}}, "B  not setup id", {"Ninja"}},
        {{{"A", "Ninja"}, {"B", "Ninja3"}, {"C", "Viking"}}, "B  wrong name", {"Ninja"}},
        {{{"A", "ninja"}}, "A  wrong name", {}},
        {{{"A", "Ninja"}, {"B", "Viking"}, {"C", "Ninja"}},
         "C  same unit id with other",
         {"Ninja", "Viking"}},
    };
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    const auto root =
        std::filesystem::temp_directory_path() / ("game-level-stats-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Without the wipe the third case, which writes only A.json, would still find B.json and
        // C.json from the second.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "UnitStats");
        for (const auto& [file, id] : c.files)
            std::ofstream(root / "UnitStats" / (file + ".json")) << R"({"UnitID": ")" << id << R"("})";
        world = std::make_unique<engine::World>();  // a fresh registry
        // The asset root has to be switched before Instance() is called, since that call does the
        // loading.
        UseAssets(root.string());

        EXPECT_EQ(ThrownMessage([] { AssetManager::Instance(); }), c.message);
        std::vector<std::string> registered;
        // This second call returns where the first one threw, so a failed load is not run again
        // and the partial registry can be inspected.
        for (const auto& [id, stats] : AssetManager::Instance()->unitStatsDic) registered.push_back(id);
        EXPECT_EQ(registered, c.registered);
        // The closing count is logged only once every asset has passed.
        EXPECT_FALSE(log.Contains("UnitStats Loaded"));
    }
    std::filesystem::remove_all(root);
}

// The key is the ID stored inside the template, not its path: "Coin" finds MoneyItems/CoinPile,
// while "CoinPile" is refused further down.
TEST_F(LevelTest, MoneyItemFactoryRegistersTemplatesByTheirItemId) {
    BuildScene();  // templates MoneyItems/CoinPile (ID "Coin") and MoneyItems/Chest
    EXPECT_EQ(moneyItemFactory->moneyObjectDic.size(), 2u);
    EXPECT_EQ(moneyItemFactory->moneyObjectDic.at("Coin").path(), "MoneyItems/CoinPile");
    // Reading the ids left nothing behind.
    EXPECT_TRUE(world->FindObjectsOfType<MoneyItem>(true).empty());

    MoneyItem* a = moneyItemFactory->Create("Coin");
    MoneyItem* b = moneyItemFactory->Create("Coin");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->data->moneyValue, 25);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(ThrownMessage([&] { moneyItemFactory->Create("CoinPile"); }),
              "The given key 'CoinPile' was not present in the dictionary.");

    // This factory is wired by hand. Both of its templates carry the ID Coin, so the second one
    // collides while Init fills the dictionary.
    auto* twice = Create("Factory")->AddComponent<MoneyItemFactory>();
    twice->templates = {engine::PrefabRef("MoneyItems/CoinPile"),
                        engine::PrefabRef("MoneyItems/CoinPileCopy")};
    EXPECT_EQ(ThrownMessage([&] { twice->Init(); }),
              "An item with the same key has already been added. Key: Coin");
    EXPECT_EQ(world->FindObjectsOfType<MoneyItem>(true).size(), 2u);  // a and b only
}

namespace {
// Shared by all Warmable components and not reset between tests, so a test has to clear it before
// use.
std::vector<std::string> warmed;
class Warmable : public engine::Component, public ICache {
    ENGINE_COMPONENT(Warmable)
public:
    void PreWarm() override { warmed.push_back(name()); }
};
}  // namespace

TEST_F(LevelTest, CacheManagerPreWarmsInListOrder) {
    warmed.clear();
    auto* cache = Create("Cache")->AddComponent<CacheManager>();
    engine::GameObject* shop = Create("Shop");
    shop->AddComponent<Warmable>();
    engine::GameObject* plain = Create("Plain");
    engine::GameObject* wheel = Create("Wheel");
    wheel->AddComponent<Warmable>();
    engine::GameObject* gone = Create("Gone");
    gone->AddComponent<Warmable>();
    // The list order differs from the creation order on purpose: Shop was made first but must warm
    // last. Plain has no ICache component and Gone is destroyed before the call, and both entries
    // are skipped without stopping the rest.
    cache->allCachedObjects = {wheel, plain, gone, shop};
    world->Destroy(gone);
    // The frame lets the destroy finish, so the list holds a dead entry by the time of the
    // pre-warm.
    RunFrames(1);

    cache->PreWarmAll();
    EXPECT_EQ(warmed, (std::vector<std::string>{"Wheel", "Shop"}));
}
