/*
 * Drives an on-screen Joystick with touches and checks its direction, its handle and its
 * visibility. Touches are given in screen pixels while the handle moves in canvas units, at two
 * units per pixel, so the 300 unit background has a radius of 150 units or 75 pixels. A press
 * moves the background under the finger, drags are measured from that point, and a frame must run
 * before a touch has any effect.
 */
#include "UiFixture.h"
#include "engine/ui/Joystick.h"

using namespace ui_test;

namespace {

class JoystickTest : public UiTest {
protected:
    // The handle is a child of the background, so its anchored position is its offset from the
    // background's centre. The closing frame lets the new objects settle before a test touches
    // them.
    void SetUp() override {
        UiTest::SetUp();
        area = MakeImage("Area", nullptr, {0, -480}, {1080, 960});  // the lower half of the screen
        area->color = Color::Clear();
        bgImage = MakeImage("Background", area->transform(), {0, -100}, {300, 300});  // radius 75 px
        knob = MakeImage("Handle", bgImage->transform(), {0, 0}, {120, 120});
        stick = area->gameObject()->AddComponent<Joystick>();
        stick->background = bg();
        stick->handle = static_cast<RectTransform*>(knob->transform());
        RunFrames(1);
    }
    RectTransform* bg() { return static_cast<RectTransform*>(bgImage->transform()); }
    // Goes through the rect's centre, not the transform's position, so the pivot does not matter.
    // The result is in screen pixels and can be compared with a touch.
    Vector2 BackgroundCentre() { return Vector2(bg()->TransformPoint(Vector3(bg()->rect().center(), 0))); }
    Vector2 HandleOffset() { return static_cast<RectTransform*>(knob->transform())->anchoredPosition(); }
    void ExpectDirection(Vector2 want, const std::string& what) {
        EXPECT_NEAR(stick->Direction().x, want.x, 1e-4) << what;
        EXPECT_NEAR(stick->Direction().y, want.y, 1e-4) << what;
    }

    Image* area = nullptr;
    Image* bgImage = nullptr;
    Image* knob = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(JoystickTest, FloatsToTheTouchAndFollowsTheDrag) {
    const Vector2 start(120, 200);  // in the area, away from the background's rest place
    const Vector2 rest = bg()->anchoredPosition();
    ExpectDirection({0, 0}, "idle");
    Touch(TouchPhase::Began, start);
    RunFrames(1);
    EXPECT_TRUE(stick->isHeld());
    EXPECT_NEAR(BackgroundCentre().x, start.x, 1e-3);
    EXPECT_NEAR(BackgroundCentre().y, start.y, 1e-3);
    ExpectDirection({0, 0}, "pressed at the centre");

    struct Case {
        Vector2 offset;  // screen pixels from where the touch began
        Vector2 direction;
        Vector2 handle;  // canvas units from the background's centre
    };
    const float d = std::sqrt(0.5f);
    // Direction is the offset divided by 75 pixels: 30 gives 0.4 and puts the handle at 0.4 x 150
    // = 60 units. The value is not rescaled past the dead zone, or 0.4 would read as 0.33. The
    // last row also shows that the far drag before it did not pull the background along, since -75
    // still gives exactly -1.
    const Case cases[] = {
        {{30, 0}, {0.4f, 0}, {60, 0}},
        {{0, -60}, {0, -0.8f}, {0, -120}},
        {{5, 3}, {0, 0}, {0, 0}},                  // inside the dead zone (0.078 < 0.1)
        {{300, 300}, {d, d}, {150 * d, 150 * d}},  // clamped to the rim
        {{-75, 0}, {-1, 0}, {-150, 0}},
    };
    for (const Case& c : cases) {
        Touch(TouchPhase::Moved, start + c.offset);
        RunFrames(1);
        std::string what = "offset " + std::to_string(c.offset.x) + "," + std::to_string(c.offset.y);
        ExpectDirection(c.direction, what);
        EXPECT_LE(glm::length(stick->Direction()), 1.0f + 1e-5f);
        EXPECT_NEAR(HandleOffset().x, c.handle.x, 1e-3) << what;
        EXPECT_NEAR(HandleOffset().y, c.handle.y, 1e-3) << what;
    }

    Touch(TouchPhase::Ended, start + Vector2(-75, 0));
    RunFrames(1);
    EXPECT_FALSE(stick->isHeld());
    ExpectDirection({0, 0}, "released");
    EXPECT_EQ(HandleOffset(), Vector2(0, 0));
    EXPECT_EQ(bg()->anchoredPosition(), rest);
}

TEST_F(JoystickTest, ResetHideAndActive) {
    auto* group = area->gameObject()->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    stick->Hide();
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Touch(TouchPhase::Began, {270, 200});
    RunFrames(1);
    Touch(TouchPhase::Moved, {270 + 60, 200});
    RunFrames(1);
    ExpectDirection({0.8f, 0}, "a hidden stick still steers");

    stick->ResetJoystick();
    ExpectDirection({0, 0}, "after a reset");
    EXPECT_EQ(HandleOffset(), Vector2(0, 0));
    // The finger was not lifted, so no new press is needed. The offset is still measured from
    // (270, 200): had the reset moved the origin back to the background's rest place at (270,
    // 190), the direction would gain a vertical part.
    Touch(TouchPhase::Moved, {270 + 30, 200});
    RunFrames(1);
    ExpectDirection({0.4f, 0}, "the drag goes on after a reset");

    stick->Active();
    EXPECT_FLOAT_EQ(group->alpha, 1);
    stick->gameObject()->SetActive(false);
    // Read with no frame in between, so deactivating must clear the direction at once.
    ExpectDirection({0, 0}, "deactivated");
}

TEST_F(JoystickTest, ShowAndResetAfterHidingWhileIdle) {
    stick->hideWhenIdle = true;
    Touch(TouchPhase::Began, {200, 200});
    Touch(TouchPhase::Moved, {240, 200});
    Touch(TouchPhase::Ended, {240, 200});
    // Press, move and release were queued together and need a frame each before the stick is idle
    // and hides.
    RunFrames(3);
    EXPECT_FALSE(bgImage->gameObject()->activeSelf());
    stick->ShowAndReset();
    EXPECT_TRUE(bgImage->gameObject()->activeSelf());
    EXPECT_TRUE(knob->gameObject()->activeSelf());
    ExpectDirection({0, 0}, "shown");
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeTheStick) {
    Touch(TouchPhase::Began, {200, 200}, 0);
    RunFrames(1);
    Touch(TouchPhase::Moved, {230, 200}, 0);
    // This press also lies inside the area, so only the stick's hold on finger 0 keeps it from
    // jumping here.
    Touch(TouchPhase::Began, {400, 100}, 1);
    RunFrames(1);
    ExpectDirection({0.4f, 0}, "first finger");
    Touch(TouchPhase::Ended, {400, 100}, 1);
    RunFrames(1);
    EXPECT_TRUE(stick->isHeld());
    ExpectDirection({0.4f, 0}, "second finger lifted");
}

TEST_F(JoystickTest, AnAxisOptionKeepsOneComponent) {
    // The drag is 30 pixels on both axes, so each would read 0.4; the unwanted one must be exactly
    // dropped, not folded into the other.
    const std::pair<Joystick::AxisOptions, Vector2> cases[] = {
        {Joystick::AxisOptions::Horizontal, {0.4f, 0}},
        {Joystick::AxisOptions::Vertical, {0, 0.4f}},
    };
    for (auto& [axis, want] : cases) {
        stick->axisOptions = axis;
        Touch(TouchPhase::Began, {200, 200});
        RunFrames(1);
        Touch(TouchPhase::Moved, {230, 230});
        RunFrames(1);
        ExpectDirection(want, EnumName(axis));
        // Lifting the finger lets the next pass start with a new press under its own axis option.
        Touch(TouchPhase::Ended, {230, 230});
        RunFrames(1);
    }
}

}  // namespace
