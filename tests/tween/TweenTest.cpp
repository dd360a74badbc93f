/*
 * Drives the tween engine through a headless world whose frames last 1/8 s, so a one-second tween
 * takes exactly eight steps and expected values can be worked out by hand. The fixture's Value
 * helper binds a tween to a local float by reference and makes it linear, so the value after n
 * frames is simply the matching fraction of the way. Time passes through RunFrames, while Kill,
 * Complete and Restart act at once, which is why some checks follow them with no frame between.
 * Callbacks are observed through counters or the fixture's journal, which also records their
 * order. Plain ease functions are tested without a world, and the last section resumes coroutines
 * from tweens through a file-level pointer.
 */
#include <cmath>
#include <stdexcept>

#include "TweenFixture.h"
#include "engine/core/Time.h"

using namespace engine;
using tween_test::Strings;
using tween_test::TweenTest;

namespace {

// ---------------------------------------------------------------- timing, delays and loops

struct TimingCase {
    const char* name;
    // Seconds before the first step; multiples of 0.125 keep the start on a frame boundary, as 0.5
    // is 4 frames.
    float delay;
    // Total number of runs, not extra repeats: 2 with a one-second tween completes at frame 16. -1
    // loops without end.
    int loops;
    LoopType type;
    // Frames must ascend, because the test only steps forward from one checkpoint to the next. For
    // a finite case the last entry has to be the completion frame.
    std::vector<std::pair<int, float>> valueAtFrame;  // after that many 1/8 s frames
    int completeFrame;                                 // -1: never completes
    int stepCompletes;                                 // OnStepComplete calls by the last checkpoint
};

class TimingTest : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

// One body serves every row of the table: a 0 to 10 tween over one second, with only delay, loop
// count and loop type varying.
TEST_P(TimingTest, ValuesAndCompletionFollowTheClock) {
    const TimingCase& tc = GetParam();
    float v = 0;
    int steps = 0, completes = 0, starts = 0;
    Tween t = Value(v, 10, 1.0f)
                  .SetDelay(tc.delay)
                  .SetLoops(tc.loops, tc.type)
                  .OnStart([&] { ++starts; })
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    // Counts frames across all checkpoints, so each inner loop runs just the frames still missing.
    int frame = 0;
    for (auto [at, expected] : tc.valueAtFrame) {
        for (; frame < at; ++frame) {
            // Looks just before the frame that should finish the tween. Without this, a tween
            // ending a frame early could still show the right final value and pass.
            if (frame + 1 == tc.completeFrame) {
                EXPECT_TRUE(t.IsActive()) << "completed early, frame " << frame;
            }
            RunFrames(1);
        }
        EXPECT_NEAR(v, expected, 1e-4) << "frame " << at;
    }
    EXPECT_EQ(steps, tc.stepCompletes);
    // OnStart fires once however many loops follow, even in the endless case.
    EXPECT_EQ(starts, 1);
    // An endless tween has to be still playing at its last checkpoint. The finite rows must have
    // completed once and left the manager empty.
    if (tc.completeFrame < 0) {
        EXPECT_TRUE(t.IsPlaying());
        EXPECT_EQ(completes, 0);
    } else {
        EXPECT_EQ(frame, tc.completeFrame) << "checkpoints should end at the completion frame";
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.IsActive()) << "auto-killed once complete";
        EXPECT_EQ(Tweens::ActiveCount(), 0);
    }
}

// The delay shifts everything: Delayed waits 4 frames, so frame 8 is half-way and gives 5.
// Incremental adds each run to the last, so frame 12 is one and a half runs and gives 15.
// InfiniteYoyo starts after 2 frames, so frame 162 is 160 running frames, or 20 runs; an even
// number of runs ends back at 0, with 20 step completions. Its frame 12 is 2 frames into the way
// back, hence 7.5.
INSTANTIATE_TEST_SUITE_P(
    Tweens, TimingTest,
    ::testing::Values(TimingCase{"Once", 0, 1, LoopType::Restart, {{1, 1.25f}, {4, 5}, {7, 8.75f}, {8, 10}}, 8, 1},
                      TimingCase{"Delayed", 0.5f, 1, LoopType::Restart, {{3, 0}, {4, 0}, {8, 5}, {12, 10}}, 12, 1},
                      TimingCase{"Restart", 0, 2, LoopType::Restart, {{6, 7.5f}, {10, 2.5f}, {16, 10}}, 16, 2},
                      TimingCase{"Yoyo", 0, 2, LoopType::Yoyo, {{4, 5}, {8, 10}, {10, 7.5f}, {16, 0}}, 16, 2},
                      TimingCase{"Incremental", 0, 3, LoopType::Incremental, {{4, 5}, {12, 15}, {24, 30}}, 24, 3},
                      TimingCase{"InfiniteYoyo", 0.25f, -1, LoopType::Yoyo, {{6, 5}, {12, 7.5f}, {162, 0}}, -1, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// The delay takes 4 of the 8 frames, leaving 0.5 s of movement. From 4 towards 10, half-way is 4 +
// 6 * 0.5 = 7; a start value read at creation would give 5 instead.
TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    float v = 0;
    Tween t = Value(v, 10, 1.0f).SetDelay(0.5f);
    RunFrames(2);
    v = 4;  // changed during the delay: the tween starts from here
    RunFrames(6);
    EXPECT_NEAR(v, 7, 1e-4);
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-6) << "the delay is not part of the elapsed time";
    EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
}

// The end is added to the start value: 3 + 10 = 13, where an absolute end would give 10.
TEST_F(TweenTest, RelativeEndIsAnOffset) {
    float v = 3;
    Value(v, 10, 0.5f).SetRelative();
    RunFrames(4);
    EXPECT_FLOAT_EQ(v, 13);
}

// Two of four frames is half-way for each component, including those that fall: p.z goes 3 to 1
// and alpha goes 1 to 0. The final checks use exact equality, so the last step must land on the
// end value itself and not on a rounded interpolation.
TEST_F(TweenTest, VectorAndColorTweensReachTheirEnds) {
    Vector3 p(1, 2, 3);
    Color c = Color::Black();
    Vector2 q(0, 0);
    Tweens::To([&] { return p; }, [&](Vector3 x) { p = x; }, Vector3(3, 2, 1), 0.5f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 0.5f).SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Vector2 x) { q = x; }, Vector2(-4, 8), 0.5f).SetEase(Ease::Linear);
    RunFrames(2);
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.z, 2, 1e-5);
    EXPECT_NEAR(c.g, 0.25f, 1e-5);
    EXPECT_NEAR(c.a, 0.5f, 1e-5);
    EXPECT_NEAR(q.y, 4, 1e-5);
    RunFrames(2);
    EXPECT_EQ(p, Vector3(3, 2, 1));
    EXPECT_EQ(c, Color(1, 0.5f, 0, 0));
    EXPECT_EQ(q, Vector2(-4, 8));
}

// The empty setter is refused when the tween is created, so the error surfaces at the call and not
// in some later frame.
TEST_F(TweenTest, ToWithoutSetterIsRejected) {
    EXPECT_THROW(Tweens::To([] { return 0.0f; }, std::function<void(float)>(), 1.0f, 1.0f), std::invalid_argument);
}

// ---------------------------------------------------------------- eases

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
    // Walks the whole enum, so a newly added ease is covered without touching this test. Even the
    // easings that overshoot in between must meet both ends.
    for (Ease e : EnumValues<Ease>()) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << EnumName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << EnumName(e);
        EXPECT_NEAR(Evaluate(e, -3), 0, 1e-6) << EnumName(e) << " clamps its input";
        EXPECT_NEAR(Evaluate(e, 7), 1, 1e-6) << EnumName(e) << " clamps its input";
    }
}

TEST(EaseTest, KnownValues) {
    struct Sample {
        Ease ease;
        float t, expected;
    } samples[] = {
        {Ease::Linear, 0.25f, 0.25f},        {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},          {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InOutQuart, 0.75f, 0.96875f}, {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},     {Ease::InCirc, 0.5f, 0.1339746f},     {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},    {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InOutBounce, 0.5f, 0.5f},     {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},       {Ease::Flash, 1 / 3.0f, 1.0f},        {Ease::Flash, 2 / 3.0f, 0.0f},
    };
    for (const Sample& s : samples)
        EXPECT_NEAR(Evaluate(s.ease, s.t), s.expected, 1e-5) << EnumName(s.ease) << " at " << s.t;
}

TEST(EaseTest, OvershootingEasesLeaveTheUnitRange) {
    float maxOutBack = 0, maxOutElastic = 0, minInElastic = 0;
    // Samples 101 evenly spaced points, fine enough to land close to each curve's peak; the 0.01
    // tolerance on OutBack absorbs the gap.
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.0f;
        maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
        maxOutElastic = std::max(maxOutElastic, Evaluate(Ease::OutElastic, t));
        minInElastic = std::min(minInElastic, Evaluate(Ease::InElastic, t));
    }
    EXPECT_NEAR(maxOutBack, 1.1, 0.01);  // the classic 10% overshoot of s = 1.70158
    EXPECT_GT(maxOutElastic, 1.05f);
    EXPECT_LT(minInElastic, -0.05f);
    // At t = 0.5 the curve works out to 0.875 + s / 8, so s = 3 gives 1.25 against about 1.088 for
    // the default.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.5f, 3.0f), Evaluate(Ease::OutBack, 0.5f)) << "overshoot is a parameter";
}

// Creates the tween directly because the Value helper always sets an ease. Half-way, OutQuad gives
// 1 - 0.5 * 0.5 = 0.75, so 7.5, where linear would give 5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10, 1.0f);
    RunFrames(4);
    EXPECT_NEAR(v, 7.5f, 1e-4);
}

// ---------------------------------------------------------------- kill, complete, control

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        bool complete;
        float value;
        Strings journal;
    } cases[] = {{false, 5, {"kill"}}, {true, 10, {"complete", "kill"}}};
    // Both cases stop at frame 4 with v at 5. A plain kill leaves it there and reports only the
    // kill; a completing kill jumps to 10 and reports completion before the kill.
    for (const Case& c : cases) {
        journal.clear();
        float v = 0;
        Tween t = Value(v, 10, 1.0f).OnComplete(Note("complete")).OnKill(Note("kill"));
        RunFrames(4);
        t.Kill(c.complete);
        EXPECT_FALSE(t.IsActive());
        // Runs past the original end at frame 8, so a killed tween that kept stepping would change
        // v.
        RunFrames(6);
        EXPECT_FLOAT_EQ(v, c.value) << "complete=" << c.complete;
        EXPECT_EQ(journal, c.journal) << "complete=" << c.complete;
        t.Kill(true);  // dead handle: nothing happens
        EXPECT_EQ(journal, c.journal);
    }
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndAutoKills) {
    float v = 0, w = 0;
    Tween t = Value(v, 10, 1.0f).SetLoops(3, LoopType::Yoyo).OnComplete(Note("complete"));
    // With auto-kill off, the handle outlives completion, which is what allows the Restart below.
    // The other tween is gone as soon as it completes.
    Tween keep = Value(w, 4, 1.0f).SetAutoKill(false).OnComplete(Note("keep"));
    RunFrames(1);
    t.Complete();
    keep.Complete();
    EXPECT_FLOAT_EQ(v, 10);  // three yoyo loops end at the far end
    EXPECT_FLOAT_EQ(w, 4);
    // No frame has run since Complete, so the callbacks must have fired inside the calls
    // themselves.
    EXPECT_EQ(journal, (Strings{"complete", "keep"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(keep.IsComplete());
    EXPECT_FALSE(keep.IsPlaying());
    // Restart writes the start value back at once, before any frame, and lets OnComplete fire
    // again at the end of the second run.
    keep.Restart();
    EXPECT_FLOAT_EQ(w, 0);
    RunFrames(8);
    EXPECT_FLOAT_EQ(w, 4);
    EXPECT_EQ(journal, (Strings{"complete", "keep", "keep"}));
}

// Completing an endless tween depends on the call. Kill(true) finishes the loop in progress: frame
// 10 is 2 frames into the way back, at 7.5, so that loop ends at 0. Complete leaves the tween
// playing.
TEST_F(TweenTest, KillCompletingAnInfiniteLoopEndsTheCurrentLoop) {
    float v = 0;
    Tween t = Value(v, 10, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete(Note("complete"));
    RunFrames(10);  // in the second (backward) loop
    t.Kill(true);
    EXPECT_FLOAT_EQ(v, 0);
    EXPECT_EQ(journal, (Strings{"complete"}));
    Tween u = Value(v, 10, 1.0f).SetLoops(-1);
    RunFrames(3);
    u.Complete();  // no end to jump to
    EXPECT_TRUE(u.IsPlaying());
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    float v = 0;
    Tween t = Value(v, 10, 1.0f);
    RunFrames(2);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    RunFrames(5);
    // Two frames give 2.5, and the five paused frames add nothing. Play then carries on from
    // there, so two more frames reach 5 with no catching up.
    EXPECT_FLOAT_EQ(v, 2.5f);
    t.Play();
    RunFrames(2);
    EXPECT_FLOAT_EQ(v, 5);
}

// Each clock gets one tween and one delayed call. The scaled pair gains 0.25 s before time
// freezes; the real-time pair sees all 8 frames, so it reaches 10 and its call fires during the
// freeze.
TEST_F(TweenTest, IndependentUpdateRunsWhileTimeIsFrozen) {
    float scaled = 0, real = 0;
    int scaledCalls = 0, realCalls = 0;
    Value(scaled, 10, 1.0f);
    Value(real, 10, 1.0f).SetUpdate(true);
    Tweens::DelayedCall(0.5f, [&] { ++scaledCalls; });
    Tweens::DelayedCall(0.5f, [&] { ++realCalls; }, true);
    RunFrames(2);
    Time::setTimeScale(0);
    RunFrames(6);
    EXPECT_FLOAT_EQ(scaled, 2.5f);
    EXPECT_FLOAT_EQ(real, 10);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
    // At double speed one frame is worth 0.25 s. That brings the scaled clock to 0.5 s, moving the
    // tween to 5 and firing the delayed call in the same frame.
    Time::setTimeScale(2);
    RunFrames(1);
    EXPECT_FLOAT_EQ(scaled, 5);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, DelayedCallFiresOnceAtItsTime) {
    int calls = 0;
    Tween d = Tweens::DelayedCall(0.5f, [&] { ++calls; });
    // Adds 100 rather than 1, so a cancelled call that fired anyway could not be mistaken for the
    // real one.
    Tween cancelled = Tweens::DelayedCall(0.5f, [&] { calls += 100; });
    RunFrames(3);
    EXPECT_EQ(calls, 0);
    cancelled.Kill();
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(d.IsActive());
    // Eight further frames show that the call does not repeat.
    RunFrames(8);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, StaleHandleNeverReachesALaterTween) {
    float v = 0, w = 0;
    Tween old = Value(v, 10, 1.0f);
    old.Kill();
    RunFrames(1);  // the slot is recycled after the step
    Tween fresh = Value(w, 10, 1.0f);
    // Each call goes through the dead handle, and none may touch the new tween. A leaked Pause
    // would hold w back, and a leaked SetLoops(5) would keep fresh alive beyond frame 8.
    old.Kill();
    old.Pause();
    old.SetLoops(5);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    RunFrames(8);
    EXPECT_FLOAT_EQ(w, 10);
    EXPECT_FALSE(fresh.IsActive());
}

// Kill by target returns how many tweens it ended, and passes the completion flag to each. Both
// tweens on a are counted, though only the first has a callback to journal. A second kill finds
// none.
TEST_F(TweenTest, KillAllAndKillByTarget) {
    auto* a = Create("A");
    auto* b = Create("B");
    float x = 0, y = 0, z = 0;
    Value(x, 1, 1).SetTarget(a).OnComplete(Note("x"));
    Value(y, 1, 1).SetTarget(a);
    Value(z, 1, 1).SetTarget(b);
    EXPECT_EQ(Tweens::ActiveCount(), 3);
    EXPECT_EQ(Tweens::Kill(a, true), 2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(journal, (Strings{"x"}));
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_EQ(Tweens::Kill(a), 0);
    Tweens::KillAll();
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    RunFrames(8);
    // z stays at 0 because KillAll stops tweens without completing them.
    EXPECT_EQ(z, 0);
}

// ---------------------------------------------------------------- targets and callbacks

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    auto* go = Create("Mover");
    int updates = 0;
    Tween t = DOMove(go->transform(), Vector3(8, 0, 0), 1.0f)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete(Note("complete"));
    RunFrames(4);
    EXPECT_EQ(updates, 4);
    engine::Destroy(go);
    RunFrames(1);  // the object goes at the end of this frame
    // Read after the destroying frame, because an update may still run during it; only later
    // updates would be wrong.
    const int seen = updates;
    RunFrames(8);
    EXPECT_EQ(updates, seen);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    float v = 0, w = 0;
    int updates = 0, kills = 0;
    // Declared before the tween is built so the callback can capture it by reference. The
    // assignment is done by the time the first frame runs the callback.
    Tween self;
    self = Value(v, 10, 1.0f)
               .OnUpdate([&] {
                   if (++updates == 3) self.Kill();
               })
               .OnKill([&] { ++kills; });
    // The first tween takes 2 frames and the one it starts takes 4, so both fit in the 8 frames
    // below. Starting a tween from a callback adds to the manager while it is stepping.
    Value(w, 1, 0.25f).OnComplete([&] { Value(w, 5, 0.5f); });
    RunFrames(8);
    // The kill inside the third update stops the tween there: 3 frames * 1.25 = 3.75, and OnKill
    // still runs once.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(v, 3.75f);
    EXPECT_FLOAT_EQ(w, 5) << "the tween started by OnComplete ran to its end";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// Restart inside OnComplete has to win over the auto-kill that normally follows completion. Three
// runs of 4 frames use 12, and the spare 4 show that the third completion really ends it.
TEST_F(TweenTest, RestartFromOnCompleteLoopsByHand) {
    float v = 0;
    int completes = 0;
    Tween t;
    t = Value(v, 10, 0.5f).OnComplete([&] {
        if (++completes < 3) t.Restart();
    });
    RunFrames(4 * 3 + 4);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ThrowingCallbackPropagatesAndLeavesOthersRunning) {
    float bad = 0, good = 0;
    Tween b = Value(bad, 10, 1.0f).OnUpdate([] { throw std::runtime_error("boom"); });
    Value(good, 10, 1.0f);
    // The exception leaves RunFrames, but only after the remaining tweens have stepped. The
    // throwing tween is removed, so the seven frames that follow do not throw.
    EXPECT_THROW(RunFrames(1), std::runtime_error);
    EXPECT_FALSE(b.IsActive());
    EXPECT_FLOAT_EQ(good, 1.25f) << "the rest of the frame's tweens still stepped";
    RunFrames(7);
    EXPECT_FLOAT_EQ(good, 10);
    // The setter runs before OnUpdate, so the first step's value is kept even though the callback
    // threw.
    EXPECT_FLOAT_EQ(bad, 1.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    float x = 0;
    Tween k = Value(x, 1, 1.0f).OnComplete([] { throw std::runtime_error("boom"); });
    // The same holds for a direct call: the end value is written first, the exception reaches the
    // caller, and the tween is still removed.
    EXPECT_THROW(k.Kill(true), std::runtime_error);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FALSE(k.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// ---------------------------------------------------------------- co_await

std::vector<double>* resumes = nullptr;

class Awaiter : public Component {
    ENGINE_COMPONENT(Awaiter)
public:
    // Takes the handle by value because the coroutine outlives the call: the copy lives in the
    // coroutine frame, so even a temporary such as Tween() is fine to pass.
    Routine WaitFor(Tween t) {
        co_await t;
        resumes->push_back(Time::timeAsDouble());
    }
};

TEST_F(TweenTest, RoutineAwaitsCompletionOrKill) {
    std::vector<double> at;
    resumes = &at;
    auto* c = Create()->AddComponent<Awaiter>();
    float v = 0, w = 0;
    Tween done = Value(v, 1, 1.0f);
    Tween killed = Value(w, 1, 1.0f);
    c->StartCoroutine(c->WaitFor(done));
    c->StartCoroutine(c->WaitFor(killed));
    c->StartCoroutine(c->WaitFor(Tween()));  // nothing to wait for
    // The empty handle does not suspend, so its routine finishes inside StartCoroutine, before any
    // frame.
    EXPECT_EQ(at.size(), 1u);
    RunFrames(2);
    // Killed after 2 frames, at 0.25 s. The waiting routine resumes during the next frame, hence
    // 0.375 and not the moment of the call.
    killed.Kill();
    RunFrames(1);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_DOUBLE_EQ(at[1], 0.375);
    // Seven frames in all, or 0.875 s: the uninterrupted tween must not have released its routine
    // yet.
    RunFrames(4);
    EXPECT_EQ(at.size(), 2u);
    RunFrames(3);
    ASSERT_EQ(at.size(), 3u);
    // Resuming in the completing frame or the one after are both accepted.
    EXPECT_GE(at[2], 1.0);
    EXPECT_LE(at[2], 1.0 + tween_test::kFrame);
    resumes = nullptr;
}

}  // namespace
