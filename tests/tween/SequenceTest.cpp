/*
 * Checks how a sequence places tweens, intervals and callbacks on one timeline and drives them,
 * forwards, backwards, nested or cut short. The expected numbers rest on frames of 0.125 s, so 4
 * frames make 0.5 s, and on values that move linearly. Tests build the whole sequence before
 * running frames, because a sequence that is already playing refuses new children. Order is
 * checked through the fixture's journal, where callbacks leave their name and frame.
 */
#include "TweenFixture.h"
#include "engine/core/Time.h"

using namespace engine;
using tween_test::Strings;
using tween_test::TweenTest;

namespace {

class SequenceTest : public TweenTest {
protected:
    // Records "what@frame".
    std::function<void()> At(std::string what) {
        // The frame count is read when the callback fires, not when At() is called; `what` is
        // copied because the temporary string is gone by then.
        return [this, what] { journal.push_back(what + "@" + std::to_string(Time::frameCount())); };
    }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksPlayInOrder) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Value(a, 1, 0.5f).OnStart(At("a start")).OnComplete(At("a done")))
        .Append(Value(b, 1, 0.5f).OnStart(At("b start")).OnComplete(At("b done")))
        .Join(Value(c, 1, 0.25f).OnComplete(At("c done")))
        .AppendInterval(0.25f)
        .AppendCallback(At("callback"))
        .Insert(0, Value(d, 1, 0.25f).OnComplete(At("d done")))
        .OnComplete(At("sequence done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    // The sequence itself and its four tweens; the interval and the callback don't count.
    EXPECT_EQ(Tweens::ActiveCount(), 5);
    // At 0.625 s, b and c are both 0.125 s past their shared start at 0.5 s: b is at 0.125 / 0.5 =
    // 0.25 and c at 0.125 / 0.25 = 0.5. Insert put d at time 0, beside a.
    RunFrames(5);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 0.25f);
    EXPECT_FLOAT_EQ(c, 0.5f);
    EXPECT_FLOAT_EQ(d, 1);
    RunFrames(5);
    EXPECT_EQ(journal, (Strings{"a start@1", "d done@2", "a done@4", "b start@4", "c done@6", "b done@8",
                                "callback@10", "sequence done@10"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    float x = 0;
    int steps = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Value(x, 10, 0.5f)).Append(Value(x, 6, 0.5f)).SetLoops(2, LoopType::Yoyo).OnStepComplete([&] { ++steps; });
    // Each entry: the value after that many frames; the second tween starts from the first's end.
    const std::pair<int, float> expected[] = {{2, 5}, {4, 10}, {6, 8}, {8, 6}, {10, 8}, {12, 10}, {14, 5}, {16, 0}};
    // `expected` holds absolute frames, so each pass runs only the difference. One pass over the
    // timeline takes 8 frames; frame 10 is therefore 0.25 s back from the end, where the second
    // tween stands at 8.
    int frame = 0;
    for (auto [at, value] : expected) {
        RunFrames(at - frame);
        frame = at;
        EXPECT_NEAR(x, value, 1e-4) << "frame " << at;
    }
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindAndRefireCallbacks) {
    float v = 0;
    int calls = 0, steps = 0;
    Sequence s = Tweens::CreateSequence();
    s.AppendCallback([&] { ++calls; }).Append(Value(v, 10, 0.5f)).SetLoops(3).OnStepComplete([&] { ++steps; });
    RunFrames(1);
    EXPECT_EQ(calls, 1);
    RunFrames(4);  // 0.125 into the second loop
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_EQ(calls, 2);
    // Frame 12 is 1.5 s, the end of the third loop. The callback at time 0 has run once per loop
    // and doesn't run again at the finish.
    RunFrames(7);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, NestedSequencesAndPrependedIntervals) {
    float x = 0, y = 0;
    Sequence inner = Tweens::CreateSequence();
    inner.Append(Value(x, 1, 0.25f)).Append(Value(x, 2, 0.25f));
    Sequence outer = Tweens::CreateSequence();
    // The prepended interval shifts what is already there: y runs from 0.25 to 0.5 s and the inner
    // sequence from 0.5 to 1.0 s.
    outer.Append(Value(y, 1, 0.25f)).Append(inner).PrependInterval(0.25f);
    EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(y, 0);
    RunFrames(2);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FLOAT_EQ(x, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    // At 0.875 s the inner sequence is 0.375 s in, halfway through its second tween from 1 to 2.
    RunFrames(2);
    EXPECT_FLOAT_EQ(x, 1.5f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(x, 2);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, KillCompletingFinishesEveryChildInOrder) {
    float a = 0, b = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Value(a, 1, 0.5f).OnComplete(At("a"))).AppendCallback(At("callback")).Append(Value(b, 1, 0.5f).OnComplete(At("b")));
    s.OnComplete(At("done")).OnKill(At("kill"));
    RunFrames(1);
    s.Kill(true);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    // Everything lands on frame 1: the children finish in timeline order, then the sequence
    // completes, and the kill callback comes last.
    EXPECT_EQ(journal, (Strings{"a@1", "callback@1", "b@1", "done@1", "kill@1"}));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, NestedTweensAreDrivenOnlyByTheirSequence) {
    float v = 0, w = 0;
    Tween child = Value(v, 10, 1.0f);
    Sequence s = Tweens::CreateSequence();
    s.Append(child);
    // Once appended, a child ignores its own Pause and Kill; v still reaches 5 after half of its
    // second.
    child.Pause();
    child.Kill();
    EXPECT_TRUE(child.IsActive());
    RunFrames(4);
    EXPECT_FLOAT_EQ(v, 5);
    s.Append(Value(w, 1, 1.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "before the sequence starts playing"));
    s.Kill();
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1) << "the tween refused by the sequence runs on its own";
}

TEST_F(SequenceTest, ChildWithADestroyedTargetIsSkipped) {
    auto* go = Create("Gone");
    float v = 0;
    int updates = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(DOScale(go->transform(), 3.0f, 1.0f).OnUpdate([&] { ++updates; }))
        .Join(Value(v, 10, 1.0f))
        .OnComplete(Note("done"));
    RunFrames(2);
    engine::Destroy(go);
    RunFrames(1);
    // Counted one frame after Destroy, so only updates from later frames would fail the test.
    const int seen = updates;
    RunFrames(5);
    EXPECT_EQ(updates, seen);
    // The joined tween and the sequence's completion are unaffected by the lost target; 8 frames
    // make the full second.
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(journal, (Strings{"done"}));
}

}  // namespace
