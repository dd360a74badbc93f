#pragma once
// Frame time of the current world. Scaled values follow timeScale; unscaled ones always run.
#include <cstdint>
#include <memory>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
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
    static void setTimeScale(float s);
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);
    static float fixedTime();
    static uint64_t frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
