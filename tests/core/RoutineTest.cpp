/*
 * Exercises coroutines started on a component: when each kind of wait resumes, what ends a routine
 * early and in which order routines run. Runner logs how far its routines get, so a test starts
 * one, advances the world with RunFrames or RunFor and reads the progress from the log. Code
 * before the first wait runs inside StartCoroutine itself. Where a routine must be gone and not
 * merely silent, the tests also check that world->routines() counts none.
 */
#include <string>
#include <vector>

#include "TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class Runner : public Component {
    ENGINE_COMPONENT(Runner)
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine Scaled(double s) {
        log.push_back("begin");
        co_await Wait(s);
        log.push_back("scaled");
    }
    Routine Realtime(double s) {
        co_await WaitRealtime(s);
        log.push_back("real");
    }
    // Stamps each stage with the frame it ran in. Started before the first frame it gives f0, f1,
    // eof1: EndOfFrame resumes within the same frame that NextFrame resumed in.
    Routine Frames() {
        log.push_back("f" + std::to_string(Time::frameCount()));
        co_await NextFrame();
        log.push_back("f" + std::to_string(Time::frameCount()));
        co_await EndOfFrame();
        log.push_back("eof" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        log.push_back("child-in");
        co_await Wait(0.1);
        log.push_back("child-out");
    }
    Routine Parent() {
        log.push_back("parent-in");
        co_await Child();
        log.push_back("parent-out");
    }
    // Both waits read the same flag, so it must turn true and later false again for the routine to
    // finish.
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
        co_await WaitWhile([this] { return flag; });
        log.push_back("while");
    }
    // Has no end of its own, so it runs until stopped. It waits before logging, which makes the
    // number of ticks the number of frames it lived through.
    Routine Forever() {
        for (;;) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    // Waits first so that the exception rises inside a frame and not inside StartCoroutine.
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public WorldTest {
protected:
    Runner* r = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        r = Create()->AddComponent<Runner>();
    }
};

TEST_F(RoutineTest, RunsAtOnceUntilFirstWait) {
    r->StartCoroutine(r->Scaled(0.5));
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, ScaledWaitHoldsAtTimeScaleZeroRealtimePasses) {
    r->StartCoroutine(r->Scaled(0.5));
    r->StartCoroutine(r->Realtime(0.5));
    world->time().timeScale = 0;
    RunFor(1.0);
    EXPECT_EQ(r->log, (std::vector<std::string>{"begin", "real"}));
    world->time().timeScale = 1;
    // The second spent at scale 0 counted for nothing: 0.45 s is still short of 0.5, and the 0.1 s
    // after it brings the total to 0.55.
    RunFor(0.45);
    EXPECT_EQ(r->log.size(), 2u);
    RunFor(0.1);
    EXPECT_EQ(r->log.back(), "scaled");
}

TEST_F(RoutineTest, ScaledWaitEndsOnTheFrameItsTimeHasPassed) {
    // 1/60 s frames: the wait ends on the frame whose time reaches it, not one later, though
    // the summed frame times fall just short of the exact value.
    const std::pair<double, int> cases[] = {{0.1, 6}, {0.25, 15}, {0.5, 30}, {0.7, 42}, {1.0, 60}, {2.0, 120}};
    for (auto [seconds, frames] : cases) {
        SCOPED_TRACE(seconds);
        // The cases share one Runner and one running clock, so later waits start from a time
        // already well past zero.
        r->log.clear();
        r->StartCoroutine(r->Scaled(seconds));
        // Stops one frame short. For 0.1 s that is 5 frames, about 0.083 s, when just "begin" may
        // be logged; the sixth must end the wait.
        RunFrames(frames - 1);
        EXPECT_EQ(r->log.size(), 1u);
        RunFrames(1);
        EXPECT_EQ(r->log.back(), "scaled");
    }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrame) {
    r->StartCoroutine(r->Frames());  // outside a frame: frame count 0
    RunFrames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"f0", "f1", "eof1"}));
}

TEST_F(RoutineTest, NestedRoutineCompletesBeforeParentContinues) {
    r->StartCoroutine(r->Parent());
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-in", "child-in"}));
    RunFor(0.2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent-in", "child-in", "child-out", "parent-out"}));
}

TEST_F(RoutineTest, WaitUntilAndWhile) {
    r->StartCoroutine(r->Until());
    RunFrames(3);
    EXPECT_TRUE(r->log.empty());
    r->flag = true;
    RunFrames(1);
    EXPECT_EQ(r->log, (std::vector<std::string>{"until"}));
    // The flag is still true, so WaitWhile keeps holding.
    RunFrames(2);
    EXPECT_EQ(r->log.size(), 1u);
    r->flag = false;
    RunFrames(1);
    EXPECT_EQ(r->log.back(), "while");
}

TEST_F(RoutineTest, StopCoroutineAndStopAll) {
    Coroutine c = r->StartCoroutine(r->Forever());
    RunFrames(2);
    EXPECT_EQ(r->log.size(), 2u);
    EXPECT_TRUE(c.Running());
    r->StopCoroutine(c);
    // Stopping takes effect at once, with no frame needed.
    EXPECT_FALSE(c.Running());
    RunFrames(2);
    EXPECT_EQ(r->log.size(), 2u);
    r->StartCoroutine(r->Forever());
    r->StartCoroutine(r->Parent());
    // Parent is suspended on its nested Child here. The count of 0 below shows that stopping the
    // outer routine leaves no inner one behind.
    r->StopAllCoroutines();
    RunFrames(3);
    EXPECT_EQ(world->routines().Count(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesForGood) {
    r->StartCoroutine(r->Forever());
    RunFrames(1);
    r->gameObject()->SetActive(false);
    // Reactivating does not revive the routine: the log keeps its single tick.
    r->gameObject()->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(r->log.size(), 1u);
    EXPECT_EQ(world->routines().Count(), 0u);
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    r->gameObject()->SetActive(false);
    // Starting on an inactive object does not throw. It logs a warning and hands back a handle
    // that is not running.
    Coroutine c = r->StartCoroutine(r->Forever());
    EXPECT_FALSE(c.Running());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, DestroyingOwnerEndsRoutine) {
    r->StartCoroutine(r->Parent());
    Destroy(r->gameObject());
    RunFor(0.5);
    EXPECT_EQ(world->routines().Count(), 0u);
}

TEST_F(RoutineTest, ExceptionPropagatesOutOfTheFrame) {
    r->StartCoroutine(r->Throws());
    EXPECT_THROW(RunFrames(1), std::runtime_error);
    EXPECT_EQ(world->routines().Count(), 0u);
}

// The form the header asks for when a predicate captures owning state.
TEST_F(RoutineTest, NamedWaitUntilReleasesItsCapturesExactlyOnce) {
    auto held = std::make_shared<int>(0);
    struct Holder : Component {
        ENGINE_COMPONENT(Holder)
    public:
        std::shared_ptr<int> value;
        Routine Run() {
            // The predicate keeps its own shared_ptr copy, so while the routine waits the int has
            // three owners: held, h->value and the capture.
            auto until = WaitUntil([v = value] { return *v > 0; });
            co_await until;
            *value = 2;
        }
    };
    auto* h = Create()->AddComponent<Holder>();
    h->value = held;
    h->StartCoroutine(h->Run());
    RunFrames(2);
    *held = 1;
    RunFrames(2);
    EXPECT_EQ(*held, 2);
    // With the component's share dropped, the test's own must be the last. A leaked capture would
    // leave the count above 1.
    h->value.reset();
    EXPECT_EQ(held.use_count(), 1) << "the predicate's copy was released once";
}

TEST_F(RoutineTest, ManyRoutinesResumeInStartOrder) {
    std::vector<int> order;
    struct Many : Component {
        ENGINE_COMPONENT(Many)
    public:
        std::vector<int>* out = nullptr;
        Routine Run(int i) {
            co_await NextFrame();
            out->push_back(i);
        }
    };
    auto* m = Create()->AddComponent<Many>();
    m->out = &order;
    // All five wait for the same frame, so the order of the results is purely the order of
    // resumption.
    for (int i = 0; i < 5; ++i) m->StartCoroutine(m->Run(i));
    RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
