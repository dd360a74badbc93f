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
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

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
    // Taps go through the real input layer. A finger down and up on a screen point, then two
    // frames for the UI to answer.
    void Tap(engine::Vector2 screen) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, screen);
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, screen);
        RunFrames(2);
    }
    void Tap(const engine::GameObject* element) { Tap(ScreenCentre(element)); }
    // A mouse button held for two frames, as a desktop player clicks.
    void Click(engine::Vector2 screen) {
        engine::Input::InjectMousePosition(screen);
        engine::Input::InjectMouseButton(0, true);
        RunFrames(2);
        engine::Input::InjectMouseButton(0, false);
        RunFrames(2);
    }
    static engine::Vector2 ScreenCentre(const engine::GameObject* element) {
        engine::Vector3 c[4];
        static_cast<const engine::RectTransform*>(element->transform())->GetWorldCorners(c);
        return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    }
    engine::GameObject* Create(const std::string& name = "Test", engine::Transform* parent = nullptr) {
        return world->CreateGameObject(name, parent);
    }
    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

}  // namespace testing_support
