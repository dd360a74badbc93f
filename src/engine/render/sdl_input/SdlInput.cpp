/*
 * Translates SDL events into calls on engine::Input. Handle takes one event at a time: keys,
 * buttons, the mouse and touches are injected at once, while stick movement is only stored in
 * stick_ until UpdatePad sends it on after the events. Pointer positions go through
 * SdlViewMapping, so the caller must pass the current window and view sizes with each event.
 * fingers_ links SDL's finger ids to small ids from touch-down to lift, and pads_ owns the opened
 * controllers until they are unplugged or ClosePads runs.
 */
#include "engine/render/sdl_input/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The three range checks use offsets, so KeyCode must keep A..Z, Alpha0..Alpha9 and F1..F12 in
// unbroken runs, as SDL does. SDLK_c, for instance, becomes KeyCode::A + 2.
KeyCode MapSdlKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// Scales points to pixels, flips y against the drawable height, then subtracts the game area's
// corner. With a 540x960 window, a 1080x1920 drawable and the view at 0,0, the point (270, 240)
// becomes (540, 1440). Nothing is clamped: a point on the letterbox bars gives a coordinate below
// 0 or beyond the view's size. The max(1, ...) avoids dividing by a zero window size.
Vector2 SdlViewMapping::FromWindow(float x, float y) const {
    float px = x * static_cast<float>(drawableW) / static_cast<float>(std::max(1, windowW));
    float py = y * static_cast<float>(drawableH) / static_cast<float>(std::max(1, windowH));
    return {px - viewX, (drawableH - py) - viewY};
}

// No window size is needed, as the input is already a fraction. With drawableH 2400 and viewY 240,
// y = 0.25 gives 0.75 * 2400 - 240 = 1560.
Vector2 SdlViewMapping::FromNormalised(float x, float y) const {
    return {x * drawableW - viewX, (1.0f - y) * drawableH - viewY};
}

// Looks up the small id of an SDL finger and, if allowed, assigns one. When finger 0 lifts while 1
// is held, the next touch gets 0 again and 1 keeps its number.
int SdlInputMapper::FingerFor(SDL_FingerID id, bool allocate) {
    for (auto& f : fingers_)
        if (f.sdl == id) return f.id;
    // Motion or a lift from an unlisted finger, such as one dropped by CancelTouches, ends here
    // and Handle ignores it.
    if (!allocate) return -1;
    // The smallest id not in use, as phones number their fingers.
    int next = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == next; })) ++next;
    fingers_.push_back({id, next, {0, 0}});
    return next;
}

void SdlInputMapper::OpenPad(int deviceIndex) {
    // Joysticks that SDL has no controller mapping for are skipped.
    if (!SDL_IsGameController(deviceIndex)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(pad);
}

void SdlInputMapper::ClosePads() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
}

void SdlInputMapper::UpdatePad(const SdlViewMapping&) {
    // The UI decides what a tilt means (steering on the map, moving the focus on a popup).
    if (stick_ == sentStick_) return;
    // Sent only when the value differs from the last one sent, so several axis events in a frame
    // become one injection.
    Input::InjectPadStick(stick_);
    sentStick_ = stick_;
}

// The result says whether the event was an input kind, not whether anything was injected: key
// repeats and unmapped buttons also return true.
bool SdlInputMapper::Handle(const SDL_Event& e, const SdlViewMapping& view) {
    switch (e.type) {
        // For an added device, which is a device index; for a removed one it is an instance id,
        // hence the lookup through the joystick below.
        case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (auto it = pads_.begin(); it != pads_.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    pads_.erase(it);
                    // The erase invalidated the iterator, so the loop must stop here.
                    break;
                }
            stick_ = {0, 0};  // a pulled pad lets go of the stick
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis runs from -32768 to 32767, so the lowest value would land just below -1
            // without the clamp.
            const float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
            // SDL's stick y grows downwards; stick_ has y up.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            KeyCode k = KeyCode::None;
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A: k = KeyCode::JoystickButton0; break;  // taps the focus
                case SDL_CONTROLLER_BUTTON_B: k = KeyCode::JoystickButton1; break;  // back
                case SDL_CONTROLLER_BUTTON_START: k = KeyCode::Escape; break;       // pause, as a desktop game's
                case SDL_CONTROLLER_BUTTON_X: k = KeyCode::JoystickButton2; break;
                case SDL_CONTROLLER_BUTTON_Y: k = KeyCode::JoystickButton3; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: k = KeyCode::PadUp; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: k = KeyCode::PadDown; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: k = KeyCode::PadLeft; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: k = KeyCode::PadRight; break;
                default: break;
            }
            if (k != KeyCode::None) Input::InjectKey(k, down);
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press; the system's auto-repeat is dropped.
            if (e.key.repeat) return true;
            KeyCode k = MapSdlKey(e.key.keysym.sym);
            if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches come on their own
            Input::InjectMousePosition(view.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse clicks; without this check a tap would arrive
            // twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            // SDL numbers the middle button 2 and the right one 3, so they are remapped to 2 and
            // 1. Extra buttons become -1 and are dropped.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button < 0) return true;
            // The position goes first, so the button change happens at the click point even if no
            // motion event preceded it.
            Input::InjectMousePosition(view.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;
            Vector2 p = view.FromNormalised(e.tfinger.x, e.tfinger.y);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
            Input::InjectTouch(id, phase, p);
            // A lifted finger frees its id only after Ended was injected. Otherwise the position
            // is kept for CancelTouches, which has no event to take one from.
            if (e.type == SDL_FINGERUP)
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdl == e.tfinger.fingerId; });
            else
                for (auto& f : fingers_)
                    if (f.sdl == e.tfinger.fingerId) f.last = p;
            return true;
        }
        default: return false;
    }
}

// Each touch is cancelled at its last known position. Once the list is cleared, fingers still on
// the glass are ignored until they touch down anew.
void SdlInputMapper::CancelTouches(const SdlViewMapping&) {
    for (auto& f : fingers_) Input::InjectTouch(f.id, TouchPhase::Canceled, f.last);
    fingers_.clear();
    // No pad events arrive in the background: let go of the stick now.
    stick_ = {0, 0};
}

}  // namespace engine
