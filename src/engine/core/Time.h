#pragma once
// Frame time of the current world. Scaled values follow timeScale; unscaled ones always run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    // The scale in effect: 0 while any hold is taken, else the scale last set.
    float timeScale = 1;
    float setScale = 1;
    std::vector<std::string> holds;
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;
    // A long frame runs at most this much scaled time through the fixed steps.
    float maximumDeltaTime = 0.3333f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double accumulator = 0;
};

// Where frame durations come from: real time in window mode, a fixed step headless.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call.
    virtual double FrameDelta() = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(double step = 1.0 / 60.0) : step(step) {}
    double FrameDelta() override { return step; }
    double step;
};

class RealClock : public Clock {
public:
    RealClock();
    double FrameDelta() override;

private:
    double last_;
};

// Static facade over the current world's time.
class Time {
public:
    // Inside FixedUpdate this is the fixed step, as the game expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float timeScale();
    // The scale game time runs at once no hold is taken.
    static void setTimeScale(float s);
    // The one way to stop game time: each party (an ad, a tutorial, the pause key) takes a hold
    // under its own name and releases it; time runs again when the last hold goes. Taking a
    // name twice is one hold; releasing a name not held does nothing.
    static void Hold(const std::string& name);
    static void Release(const std::string& name);
    static bool IsHeld(const std::string& name);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);
    static float fixedTime();
    static uint64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
