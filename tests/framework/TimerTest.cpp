/*
 * Checks a countdown that is ticked by hand and a component that runs one on game time. The Timer
 * tests call Tick directly and count OnEnd calls, so they need no world. The component test runs
 * frames and notes the game time at which the event fires.
 */
#include <vector>

#include "TestWorld.h"
#include "framework/Timers/Timer.h"
#include "framework/Timers/TimerBehaviour.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

TEST(Timer, EndsOnceOnTheTickThatReachesZero) {
    struct Case {
        float duration;
        std::vector<float> ticks;
        int endsOnTick;  // 1-based; 0 = never
        float remaining;
    };
    // A duration of 0 or less becomes 0.001. With -3, the first tick of 0.0006 leaves 0.0004, the
    // second ends the timer, and the tick of 5 must not end it again.
    const Case cases[] = {
        {0.0f, {0.001f, 1.0f}, 1, 0.0f}, {-3.0f, {0.0006f, 0.0006f, 5.0f}, 2, 0.0f},
        {5.0f, {10.0f, 1.0f}, 1, 0.0f},  {2.0f, {1.0f, 1.0f, 1.0f}, 2, 0.0f},
        {2.0f, {0.5f, 0.5f}, 0, 1.0f},   {1.0f, {0.0f, 0.0f}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration);
        auto t = Tavo::Timer::Create(c.duration);
        EXPECT_FLOAT_EQ(t->RemainingTime, c.duration > 0 ? c.duration : 0.001f);
        int ends = 0, endedOn = 0;
        t->OnEnd.AddListener([&] { ++ends; });
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            t->Tick(c.ticks[i]);
            // Keeps only the first tick on which the count is 1.
            if (ends == 1 && endedOn == 0) endedOn = static_cast<int>(i) + 1;
        }
        EXPECT_EQ(ends, c.endsOnTick ? 1 : 0);
        EXPECT_EQ(endedOn, c.endsOnTick);
        EXPECT_NEAR(t->RemainingTime, c.remaining, 1e-6);
    }
}

TEST(Timer, RemainingTimeCanBeWrittenToRestoreACountdown) {
    auto t = Tavo::Timer::Create(10);
    int ends = 0;
    t->OnEnd.AddListener([&] { ++ends; });
    // Replaces the 10 seconds outright: 0.5 - 0.4 leaves 0.1, and the next 0.2 ends it.
    t->RemainingTime = 0.5f;
    t->Tick(0.4f);
    EXPECT_EQ(ends, 0);
    t->Tick(0.2f);
    EXPECT_EQ(ends, 1);
}

class TimerBehaviourTest : public WorldTest {};

TEST_F(TimerBehaviourTest, RaisesItsEventOnceOnGameTimeThenDisablesItself) {
    auto* tb = Create("Timer")->AddComponent<Tavo::TimerBehaviour>();
    tb->duration = 0.5f;
    std::vector<double> endedAt;
    tb->onTimerEnd.AddListener([&] { endedAt.push_back(Time::timeAsDouble()); });

    // Held while game time stands still.
    world->time().timeScale = 0;
    // Frames pass but game time stays at 0, which is why the end is still expected at 0.5 below.
    RunFor(1.0);
    EXPECT_TRUE(endedAt.empty());
    world->time().timeScale = 1;

    RunUntil([&] { return !endedAt.empty(); }, 200);
    ASSERT_EQ(endedAt.size(), 1u);
    // The end is noticed only on a frame, so it may come up to one frame of 1/60 second late.
    EXPECT_NEAR(endedAt[0], 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(tb->enabled());
    EXPECT_FLOAT_EQ(tb->timer()->RemainingTime, 0.0f);

    // Re-enabling does not start another countdown.
    tb->setEnabled(true);
    RunFor(1.0);
    EXPECT_EQ(endedAt.size(), 1u);
}

}  // namespace
