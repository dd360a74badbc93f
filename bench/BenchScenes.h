// The scenes the benchmarks step: a hole round of the real gameplay scene with the bot
// steering, and an N against N battle on a wide arena.
#pragma once

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/battle/targeting/FindNearestUnitManager.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/AutoplayBot.h"
#include "game/hole/Hole.h"
#include "game/level/ArenaManager.h"
#include "game/level/HoleMapManager.h"
#include "game/level/JsonLevel.h"
#include "game/level/Level.h"
#include "game/level/LevelLoader.h"
#include "game/level/UnitFactory.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"
#include "services/Ads.h"
#include "services/AppOpenAdsManager.h"
#include "services/NativeAds/PelicorNativeAdsManager.h"

namespace bench {

struct Round {
    std::unique_ptr<engine::World> world;
    AutoplayBot* bot = nullptr;
    bool fixedMap = false;

    GameController* gc() const { return GameController::Instance(); }
    bool InState(GameState s) const { return gc() && gc()->HasCurrentState() && gc()->CurrentState() == s; }

    // The gameplay scene at level 27 (the densest layout); with `items` above its count, its
    // unit kinds are laid on a grid over the map instead: rows of 16 going back, or with
    // `fixedMap`, a grid over one area that gets denser with the count.
    explicit Round(int items, bool fixedMap = false) : Round(Options{items, fixedMap}) {}

    struct Options {
        int items = 0;
        bool fixedMap = false;
        int level = 27;
        bool bot = true;  // without it the game waits in the menu
        // The ad networks the desktop game runs with, instead of none.
        bool desktopServices = false;
    };
    explicit Round(const Options& o) : fixedMap(o.fixedMap) {
        engine::Debug::SetEchoToStderr(false);
        const auto dir = std::filesystem::temp_directory_path() / "sinkhole-hole-bench";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataDir(dir.string());
        world = std::make_unique<engine::World>();
        platform::Platform::Install(std::make_unique<platform::FakeAnalytics>());
        GameBootstrap::Install(*world);
        if (o.desktopServices) {
            Ads::UsePlatform(platform::CreateDesktopAdMediation(true));
            platform::Platform::SetSecondAdNetwork(platform::CreateDesktopSecondAdNetwork(true));
            AppOpenAdsManager::Instance();
            PelicorNativeAdsManager::Create();
        }
        Profile::Instance().SetLevel(o.level);
        engine::SceneManager::LoadScene("Gameplay");
        world->RunUntil([&] { return InState(GameState::Menu); }, 600);
        ::Level* level = gc()->Level();
        if (o.items > level->ItemCount()) Relayout(*level, o.items);
        if (!o.bot) return;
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

namespace battle {
using namespace engine;

// Swordsmen, spears and axes in front; archers, gunners and bomb throwers behind.
const char* const kKinds[] = {"SamuraiKiem", "Ninja", "Viking", "LaMa", "SamuraiCung", "ChienBinhGun",
                              "ThoDanCung", "ChienBinhNemBomb"};

// A battle of `perSide` against `perSide` in a fresh world, started and ready to step.
class BenchBattle {
public:
    explicit BenchBattle(int perSide) {
        Debug::SetEchoToStderr(false);
        world_ = std::make_unique<World>();
        GameBootstrap::Install(*world_);
        SceneManager::LoadScene("Gameplay");
        world_->RunFrames(2);
        GameController* gc = GameController::Instance();
        // The round is over: the map and the hole make way for the arena.
        if (gc->Hole) gc->Hole->gameObject()->SetActive(false);
        if (gc->HoleMapManager) gc->HoleMapManager->gameObject()->SetActive(false);
        if (gc->HoleGroundCollider) gc->HoleGroundCollider->setEnabled(false);
        if (Level* level = gc->Level())
            for (auto& u : level->Armies)
                if (u) u->gameObject()->SetActive(false);
        Time::setFixedDeltaTime(0.04f);
        Physics::setGravity(Vector3(0, -GameSetting::Instance()->GravityBattle, 0));

        // An arena as wide as the armies need, walled, its navmesh built at once.
        const int columns = 24;
        const float spacingX = 1.4f, spacingZ = 1.6f;
        const int rows = (perSide + columns - 1) / columns;
        const float depth = 2 * (6 + rows * spacingZ) + 16;
        const float width = columns * spacingX + 24;
        Json arena = Json::parse(R"({"name": "BenchArena", "children": [
            {"name": "Ground", "layer": 6, "components": [{"type": "BoxCollider"}, {"type": "NavBoxSource", "walkable": true}]}]})");
        arena["children"][0]["position"] = {0, -0.5, 0};
        arena["children"][0]["scale"] = {width, 1, depth};
        GameObject* arenaRoot = Prefab::InstantiateJson(arena, gc->ArenaManager->transform());
        static_cast<void>(arenaRoot);
        gc->ArenaManager->GetComponent<NavMeshSurface>()->BuildNavMesh();

        BattleManager* manager = BattleManager::Instance();
        const BattleGrid grid(columns, spacingX, spacingZ);
        std::vector<Unit*> army, enemies;
        for (int i = 0; i < perSide; ++i) {
            const std::string kind = kKinds[i % (sizeof kKinds / sizeof *kKinds)];
            army.push_back(gc->UnitFactory->CreateArmy(kind));
            enemies.push_back(gc->UnitFactory->CreateEnemy(kind));
        }
        grid.PlaceUnits(army, Vector3(0, 0, -6));
        grid.PlaceUnits(enemies, Vector3(0, 0, -6));
        for (Unit* e : enemies) {  // the mirror image: facing the army from +z
            Vector3 p = e->transform()->position();
            e->transform()->setPosition(Vector3(-p.x, 0, -p.z));
            e->transform()->setRotation(Quaternion(Vector3(0, glm::radians(180.0f), 0)));
        }
        for (Unit* u : army) {
            u->SetMode(Unit::Mode::Battle);
            manager->AddArmy(u);
        }
        for (Unit* e : enemies) {
            manager->AddEnemy(e);
            e->SetMode(Unit::Mode::Battle);
        }
        FindNearestUnitManager::Instance()->Init(manager->Armies(), manager->Enemies());
        world_->RunFrames(1);
        manager->StartBattle();
        // The first steps choose targets and plan paths; the bench measures the fight.
        world_->RunFrames(30);
    }
    ~BenchBattle() {
        world_.reset();
    }
    // One frame; the CPU time it took, in microseconds.
    double Step() {
        const double t0 = ThreadMicros();
        world_->Step();
        return ThreadMicros() - t0;
    }
    static double ThreadMicros() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e6 + ts.tv_nsec * 1e-3;
    }
    bool Over() const { return !BattleManager::Instance() || BattleManager::Instance()->IsEnd(); }
    int AliveArmy() const { return BattleManager::Instance()->GetLiveArmyCount(); }
    int AliveEnemies() const { return BattleManager::Instance()->GetLiveEnemyCount(); }

private:
    std::unique_ptr<World> world_;
};

}  // namespace battle
using battle::BenchBattle;

}  // namespace bench
