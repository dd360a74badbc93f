#pragma once
// Shared test helpers: a fresh headless world per test and small counting components.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

// A fresh world for each test in a data dir of its own (so no test reads or writes the
// player's real files); destroying the world resets the process-wide statics.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        dataDir = std::filesystem::temp_directory_path() /
                  ("sinkhole-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        engine::Paths::SetDataDir(dataDir.string());
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    std::filesystem::path dataDir;
    void RunFrames(int n) { world->RunFrames(n); }
    void RunFor(double s) { world->RunFor(s); }
    bool RunUntil(const std::function<bool()>& p, int maxFrames = 100000) { return world->RunUntil(p, maxFrames); }
    engine::GameObject* Create(const std::string& name = "Test", engine::Transform* parent = nullptr) {
        return world->CreateGameObject(name, parent);
    }
    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

}  // namespace testing_support
