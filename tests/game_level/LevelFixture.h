/*
 * Gives each level test a world that reads its content from the fixture folder and writes player
 * data to a directory of its own. SetUp redirects both paths before the base class builds the
 * world, and TearDown undoes this in reverse, dropping the loader first. A test that needs the
 * gameplay managers calls BuildScene, which fills the pointers and wires the loader to them; until
 * then they are null. The asset path and caches are shared by the whole process, so they have to
 * be switched together and put back after each test.
 */
#pragma once
// A world whose resources root is tests/fixtures/game_level, with the gameplay managers of
// Setup/Gameplay built and a loader wired to them. The player's data goes to a temp dir.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/Paths.h"
#include "game/level/ArenaManager.h"
#include "game/level/HoleMapManager.h"
#include "game/level/LevelLoader.h"
#include "game/level/MoneyItemFactory.h"
#include "game/level/UnitFactory.h"

namespace level_testing {

inline bool Near(const engine::Vector3& a, const engine::Vector3& b, float eps = 1e-4f) {
    return glm::length(a - b) < eps;
}

class LevelTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        // The process ID and the test name keep tests running in parallel out of each other's
        // data.
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("game-level-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetDataDir(dataDir_.string());
        UseAssets(SINKHOLE_FIXTURES_DIR "/game_level");
        WorldTest::SetUp();
    }
    void TearDown() override {
        loader.reset();
        WorldTest::TearDown();
        // Later tests in the same process expect the real assets, so the folder is restored here.
        UseAssets(SINKHOLE_ASSETS_DIR);
        // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    static void UseAssets(const std::string& dir) {
        engine::Paths::SetAssetsDir(dir);
        // Both caches outlive a change of folder; without clearing them, content loaded from the
        // previous one would still be served.
        engine::Resources::ClearCache();
        engine::Prefab::ClearCache();
    }

    // The gameplay scene's managers and a loader over them.
    void BuildScene() {
        managers = engine::Prefab::Instantiate("Setup/Gameplay");
        unitFactory = managers->GetComponent<UnitFactory>();
        moneyItemFactory = managers->GetComponent<MoneyItemFactory>();
        holeMaps = managers->GetComponent<HoleMapManager>();
        arenaManager = managers->GetComponentInChildren<ArenaManager>();
        moneyItemFactory->Init();
        loader = std::make_unique<LevelLoader>(*unitFactory, *moneyItemFactory, *holeMaps, *arenaManager);
    }
    bool MapShown(const std::string& name) const {
        // The name must exist under Maps, as the result of Find is used without a null check.
        return managers->transform()->Find("Maps/" + name)->gameObject()->activeSelf();
    }

    // These point into the instantiated prefab and do not own it; only the loader belongs to the
    // fixture.
    engine::GameObject* managers = nullptr;
    UnitFactory* unitFactory = nullptr;
    MoneyItemFactory* moneyItemFactory = nullptr;
    HoleMapManager* holeMaps = nullptr;
    ArenaManager* arenaManager = nullptr;
    std::unique_ptr<LevelLoader> loader;

private:
    std::filesystem::path dataDir_;
};

// The message of what fn throws ("" when it does not throw).
template <class Fn>
std::string ThrownMessage(Fn&& fn) {
    try {
        // Only types derived from std::exception are turned into text; anything else passes
        // through to the test.
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace level_testing
