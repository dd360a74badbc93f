#pragma once
// Keyboard, mouse and touches. In window mode the SDL backend feeds events in; in headless
// mode tests and the bot inject them. Positions are screen pixels, origin bottom-left.
// The mouse acts as one touch (finger id 0) when no real touch is down.
// A gamepad's A, B, X, Y are JoystickButton0..3 and its d-pad PadUp..PadRight; its left stick
// is an axis pair of its own (padStick).
#include <cstdint>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Math.h"

namespace engine {

ENGINE_ENUM(KeyCode, None = 0, Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, Alpha0 = 48,
            Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, A = 97, B, C, D, E, F, G,
            H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, Delete = 127, UpArrow = 273,
            DownArrow = 274, RightArrow = 275, LeftArrow = 276, F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10,
            F11, F12, RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306,
            RightAlt = 307, LeftAlt = 308, JoystickButton0 = 330, JoystickButton1, JoystickButton2,
            JoystickButton3, PadUp = 350, PadDown, PadLeft, PadRight)

ENGINE_ENUM(TouchPhase, Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4)

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);  // this frame only
    static bool GetKeyUp(KeyCode k);    // this frame only
    static bool anyKeyDown();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Real touches, or the mouse as finger 0 while its left button is held (or just released).
    static int touchCount();
    static Touch GetTouch(int index);
    static bool touchSupported();
    // Whether the device has a touch screen (false on the desktop unless set).
    static void SetTouchSupported(bool supported);
    // The gamepad's left stick: -1..1 on each axis, y up; zero without a pad.
    static Vector2 padStick();

    // Injection: events take effect at the next frame's input phase, in order.
    static void InjectKey(KeyCode k, bool down);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 screenPos);
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPos);
    static void InjectPadStick(Vector2 tilt);
    static void ResetState();
};

}  // namespace engine
