/*
 * Checks how injected keys, touches and mouse events turn into the state that game code reads each
 * frame. Injected events wait in a queue until a frame runs, so the tests inject, call RunFrames
 * and then query Input. Down, up, began and ended show for one frame, while held keys and fingers
 * persist until released. Input's static calls answer for the current world, which matters once a
 * second world exists.
 */
#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class InputTest : public WorldTest {};

TEST_F(InputTest, KeysAreDownForOneFrameHeldUntilReleased) {
    Input::InjectKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events wait for the next input phase";
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    Input::InjectKey(KeyCode::Space, false);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

// Frame one applies P's press and stops at its release, because both in one frame would hide the
// tap. B waits behind that release even though B itself has no conflict, then both are applied in
// frame two.
TEST_F(InputTest, APressAndReleaseInjectedTogetherSpanTwoFrames) {
    Input::InjectKey(KeyCode::P, true);
    Input::InjectKey(KeyCode::P, false);
    Input::InjectKey(KeyCode::B, true);  // queued behind the release: keeps its order
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
}

TEST_F(InputTest, TouchPhasesFollowTheInjectedFinger) {
    // The injected phase and the seen phase can differ: a Moved event that repeats the last
    // position is reported as Stationary with no delta. An Ended event can still carry movement,
    // here 5 pixels.
    struct Step {
        TouchPhase inject;
        Vector2 pos;
        TouchPhase seen;
        Vector2 delta;
    };
    const Step steps[] = {
        {TouchPhase::Began, {10, 10}, TouchPhase::Began, {0, 0}},
        {TouchPhase::Moved, {30, 15}, TouchPhase::Moved, {20, 5}},
        {TouchPhase::Moved, {30, 15}, TouchPhase::Stationary, {0, 0}},
        {TouchPhase::Ended, {35, 15}, TouchPhase::Ended, {5, 0}},
    };
    for (const Step& s : steps) {
        Input::InjectTouch(3, s.inject, s.pos);
        RunFrames(1);
        // An assert, because GetTouch throws when the index is out of range. The index counts
        // current touches and is not the finger id, so finger 3 is touch 0.
        ASSERT_EQ(Input::touchCount(), 1);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 3);
        EXPECT_EQ(t.phase, s.seen) << EnumName(s.inject);
        EXPECT_EQ(t.position, s.pos);
        EXPECT_EQ(t.deltaPosition, s.delta);
        // The first touch stands in for the left mouse button.
        EXPECT_EQ(Input::GetMouseButtonDown(0), s.seen == TouchPhase::Began);
        EXPECT_EQ(Input::GetMouseButtonUp(0), s.seen == TouchPhase::Ended);
        EXPECT_EQ(Input::mousePosition(), s.pos);
    }
    // An ended touch is still listed in the frame that reports it and is gone in the next.
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, NoEventForAHeldFingerMakesItStationary) {
    Input::InjectTouch(0, TouchPhase::Began, {5, 5});
    RunFrames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

// Four events take three frames: the two moves share one frame and only the last position, (130,
// 210), is seen, while began and ended each need a frame of their own.
TEST_F(InputTest, ATouchInjectedInOneGoChangesPhaseOncePerFrame) {
    Input::InjectTouch(0, TouchPhase::Began, {100, 200});
    Input::InjectTouch(0, TouchPhase::Moved, {110, 200});
    Input::InjectTouch(0, TouchPhase::Moved, {130, 210});
    Input::InjectTouch(0, TouchPhase::Ended, {130, 210});
    const TouchPhase seen[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    const Vector2 where[] = {{100, 200}, {130, 210}, {130, 210}};
    for (int f = 0; f < 3; ++f) {
        RunFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, seen[f]) << "frame " << f;
        EXPECT_EQ(Input::GetTouch(0).position, where[f]) << "frame " << f;
    }
    // The same for the mouse as touch 0.
    Input::InjectMouseButton(0, true);
    Input::InjectMousePosition({20, 20});
    Input::InjectMouseButton(0, false);
    // The finger that ended above must already be gone in the first of these frames, or the count
    // would be 2.
    for (TouchPhase p : seen) {
        RunFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, p);
    }
}

TEST_F(InputTest, TheMouseIsTouchZeroWhileItsButtonIsHeld) {
    Input::InjectMousePosition({50, 60});
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    Input::InjectMouseButton(0, true);
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::InjectMousePosition({70, 60});
    RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    Input::InjectMouseButton(0, false);
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ResetForgetsQueuedAndHeldInput) {
    Input::InjectKey(KeyCode::A, true);
    RunFrames(1);
    Input::InjectKey(KeyCode::B, true);
    Input::ResetState();
    // Without this frame the check on B would prove nothing, since a queued press is not visible
    // until a frame applies it.
    RunFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::B));
}

TEST_F(InputTest, EachWorldHasItsOwnInput) {
    Input::InjectKey(KeyCode::A, true);
    RunFrames(1);
    {
        // A has not been released, so shared state would still show it held here. The other world
        // stays current until MakeCurrent switches back, and A must have survived that.
        World other;
        other.RunFrames(1);
        EXPECT_FALSE(Input::GetKey(KeyCode::A));
    }
    world->MakeCurrent();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

}  // namespace
