// SDL events become engine input: key names, window points to game-area pixels (y up,
// HiDPI, letterbox bars), and small finger ids. No window is opened.
#include <SDL.h>

#include "TestWorld.h"
#include "engine/input/Input.h"
#include "engine/render/sdl_input/SdlInput.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Keys the game has no code for, here F13 and Caps Lock, map to None. Several SDL keys may share
// one code: both Enter keys give Return, and the back key counts as Escape.
TEST(SdlKeys, MapToTheGamesKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    } cases[] = {{SDLK_a, KeyCode::A},         {SDLK_p, KeyCode::P},          {SDLK_z, KeyCode::Z},
                 {SDLK_0, KeyCode::Alpha0},    {SDLK_9, KeyCode::Alpha9},     {SDLK_F1, KeyCode::F1},
                 {SDLK_F12, KeyCode::F12},     {SDLK_LEFT, KeyCode::LeftArrow}, {SDLK_RIGHT, KeyCode::RightArrow},
                 {SDLK_UP, KeyCode::UpArrow},  {SDLK_DOWN, KeyCode::DownArrow}, {SDLK_ESCAPE, KeyCode::Escape},
                 {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_RETURN, KeyCode::Return}, {SDLK_KP_ENTER, KeyCode::Return},
                 {SDLK_SPACE, KeyCode::Space}, {SDLK_LSHIFT, KeyCode::LeftShift}, {SDLK_F13, KeyCode::None},
                 {SDLK_CAPSLOCK, KeyCode::None}};
    for (auto& c : cases) EXPECT_EQ(MapSdlKey(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}

TEST(SdlView, WindowPointsBecomeGameAreaPixelsWithYUp) {
    struct Case {
        const char* what;
        // The eight numbers are the window size in points, the drawable size in pixels, then the
        // game area's x, y, width and height in pixels.
        SdlViewMapping view;
        // The HiDPI row scales (10, 20) by 1080 / 540 to (20, 40) and flips y to 1920 - 40 = 1880.
        // With bars top and bottom, 1080 - 120 = 960 is the lower edge of the area, so y becomes
        // 0.
        Vector2 window, expect;
    } cases[] = {
        {"plain", {540, 960, 540, 960, 0, 0, 540, 960}, {10, 20}, {10, 940}},
        {"HiDPI doubles", {540, 960, 1080, 1920, 0, 0, 1080, 1920}, {10, 20}, {20, 1880}},
        {"bars left and right", {900, 500, 900, 500, 309, 0, 281, 500}, {309, 0}, {0, 500}},
        {"bars top and bottom", {540, 1200, 540, 1200, 0, 120, 540, 960}, {270, 1080}, {270, 0}},
    };
    for (auto& c : cases) {
        Vector2 p = c.view.FromWindow(c.window.x, c.window.y);
        EXPECT_NEAR(p.x, c.expect.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expect.y, 1e-3f) << c.what;
    }
    SdlViewMapping v{540, 960, 540, 960, 0, 0, 540, 960};
    // A quarter of the way down is 240 pixels from the top, so y is 960 - 240 = 720; x is 0.25 *
    // 540 = 135.
    Vector2 t = v.FromNormalised(0.25f, 0.25f);
    EXPECT_NEAR(t.x, 135, 1e-3f);
    EXPECT_NEAR(t.y, 720, 1e-3f);
}

// Tests feed hand-made SDL events to the mapper, run a frame, and then read the result from Input.
class SdlInputTest : public WorldTest {
protected:
    // Points and pixels are equal and there are no bars, so only the flip is left: y becomes 960 -
    // y.
    SdlViewMapping view{540, 960, 540, 960, 0, 0, 540, 960};
    // Lives through the whole test, because it remembers which fingers are down and where the
    // stick is between events.
    SdlInputMapper mapper;
    // Builds a touch event as SDL reports it: positions run from 0 to 1 and y grows downwards. The
    // id is SDL's own and may be any number.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
};

TEST_F(SdlInputTest, MouseClickReachesInputAsMouseAndFingerZero) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 160;
    // A true result means the mapper took the event.
    EXPECT_TRUE(mapper.Handle(down, view));
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // 960 - 160 = 800.
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 800));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    // Mouse events SDL makes up from touches are dropped: the touches come on their own.
    SDL_Event fake{};
    fake.type = SDL_MOUSEMOTION;
    // SDL marks mouse events it derives from touches with this id. If this one got through, the
    // pointer would move to (5, 955) and the position check after the release would fail.
    fake.motion.which = SDL_TOUCH_MOUSEID;
    fake.motion.x = 5;
    fake.motion.y = 5;
    mapper.Handle(fake, view);
    // Copying the press keeps its button and position, so the release happens at the same point.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    mapper.Handle(up, view);
    RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 800));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_p;
    mapper.Handle(key, view);
    key.key.repeat = 1;  // auto-repeat is not a new press
    mapper.Handle(key, view);
    RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    // On the next frame the key is still held, but the press itself is reported only in the frame
    // where it arrived.
    RunFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::P));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::P));
}

TEST_F(SdlInputTest, FingersGetTheSmallestFreeIds) {
    // SDL's ids 9001 and 42 become 0 and 1 in order of arrival, not by size.
    mapper.Handle(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f), view);
    mapper.Handle(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f), view);
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // 0.1 * 540 = 54, and (1 - 0.9) * 960 = 96.
    EXPECT_LT(glm::distance(Input::GetTouch(1).position, Vector2(54, 96)), 1e-3f);

    mapper.Handle(Finger(SDL_FINGERUP, 9001, 0.5f, 0.5f), view);
    // The lift gets a frame of its own, so id 0 is free when the next finger comes down.
    RunFrames(1);
    mapper.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), view);
    // SDL's finger 42 has to keep id 1 although the lower id became free in between.
    mapper.Handle(Finger(SDL_FINGERMOTION, 42, 0.2f, 0.9f), view);
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    bool sawNewZero = false;
    // Touches are told apart by id, so the test doesn't depend on their order in the list.
    for (int i = 0; i < 2; ++i) {
        Touch t = Input::GetTouch(i);
        if (t.fingerId == 0) {
            sawNewZero = true;
            EXPECT_EQ(t.phase, TouchPhase::Began);
            EXPECT_LT(glm::distance(t.position, Vector2(270, 720)), 1e-3f);
        } else {
            EXPECT_EQ(t.fingerId, 1);
            EXPECT_EQ(t.phase, TouchPhase::Moved);
        }
    }
    EXPECT_TRUE(sawNewZero) << "a lifted finger's id is reused";

    // Both fingers are still down, so both are open to being cancelled.
    mapper.CancelTouches(view);
    RunFrames(1);
    for (int i = 0; i < Input::touchCount(); ++i) EXPECT_EQ(Input::GetTouch(i).phase, TouchPhase::Canceled);
}

}  // namespace

namespace {
// The pad's buttons become the game's keys and its left stick an axis pair; what a tilt means
// is the UI's business (UINavigation).
TEST_F(SdlInputTest, PadButtonsAreKeysAndItsStickAnAxisPair) {
    const std::pair<Uint8, KeyCode> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, KeyCode::JoystickButton0},     {SDL_CONTROLLER_BUTTON_B, KeyCode::JoystickButton1},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::PadUp},         {SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::PadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::PadLeft},     {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::PadRight},
        {SDL_CONTROLLER_BUTTON_START, KeyCode::Escape},
    };
    // Each button is pressed and released before the next one, with a frame after each event so
    // that both edges can be seen.
    for (auto [button, key] : buttons) {
        SCOPED_TRACE(static_cast<int>(button));
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        EXPECT_TRUE(mapper.Handle(e, view));
        RunFrames(1);
        EXPECT_TRUE(Input::GetKeyDown(key));
        e.type = SDL_CONTROLLERBUTTONUP;
        mapper.Handle(e, view);
        RunFrames(1);
        EXPECT_TRUE(Input::GetKeyUp(key));
    }

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The largest value of SDL's signed 16-bit axis, which becomes a full tilt of 1.
    axis.caxis.value = 32767;
    mapper.Handle(axis, view);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // Half of the range, upwards. The sign is turned round to match the game's y, giving +0.5; the
    // tolerance covers dividing by 32767 or by 32768.
    axis.caxis.value = -16384;  // SDL's y grows downwards
    mapper.Handle(axis, view);
    // Called after the axis events and before the frame, so that the frame sees both axes at their
    // new values.
    mapper.UpdatePad(view);
    RunFrames(1);
    EXPECT_NEAR(Input::padStick().x, 1, 1e-4f);
    EXPECT_NEAR(Input::padStick().y, 0.5f, 1e-3f);
    EXPECT_EQ(Input::touchCount(), 0) << "no finger of its own";
    // Losing the focus lets go of the stick.
    mapper.CancelTouches(view);
    // No axis event has come in since, so the zero below shows that cancelling cleared the
    // remembered tilt.
    mapper.UpdatePad(view);
    RunFrames(1);
    EXPECT_EQ(Input::padStick(), Vector2(0, 0));
}
}  // namespace
