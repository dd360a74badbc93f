#pragma once
// Shared test helpers: a fresh headless world per test and small counting components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

// A fresh world for each test; destroying it resets the process-wide statics.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEchoToStderr(false);
        world = std::make_unique<engine::World>();
    }
    void TearDown() override { world.reset(); }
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
