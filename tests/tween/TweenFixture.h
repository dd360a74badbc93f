#pragma once
// A headless world whose frames are exactly 1/8 s, so tween times land on frame boundaries.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

namespace tween_test {

constexpr float kFrame = 0.125f;

class TweenTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        world->SetClock(std::make_unique<engine::FixedClock>(kFrame));
    }
    // A float tween from `from` to `to` over `duration`, linear unless told.
    engine::Tween Value(float& v, float to, float duration, engine::Ease ease = engine::Ease::Linear) {
        return engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(ease);
    }
    // Records callbacks as "name" strings in order.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal.push_back(what); };
    }
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

}  // namespace tween_test
