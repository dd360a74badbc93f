#pragma once
// The per-world state behind the Input facade. Injected events wait in a queue and are applied
// in order at the start of the next frame (the world's input phase). A finger, key or button
// changes phase at most once a frame: an event that would hide a change made this frame (a
// release or a move in the frame of its press, a release in the frame of a move) waits with
// everything after it for the next frame, so a tap or a drag injected in one go is seen
// press, moves, release, frame by frame. Consecutive moves merge.
#include <array>
#include <deque>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& world);

    void OnInput() override;

    // ---- queries (this frame's state)
    bool Key(KeyCode k) const { return Slot(k) >= 0 && keys_[Slot(k)].held; }
    bool KeyDown(KeyCode k) const { return Slot(k) >= 0 && keys_[Slot(k)].down; }
    bool KeyUp(KeyCode k) const { return Slot(k) >= 0 && keys_[Slot(k)].up; }
    bool AnyKeyDown() const;
    // Touches, when there are any, stand in for the left mouse button and the mouse position.
    bool MouseButton(int b) const;
    bool MouseButtonDown(int b) const;
    bool MouseButtonUp(int b) const;
    Vector2 MousePosition() const;
    int TouchCount() const;
    Touch GetTouch(int index) const;
    Vector2 PadStick() const { return padStick_; }
    bool touchSupported = false;

    // ---- injection
    void QueueKey(KeyCode k, bool down);
    void QueueMouseButton(int button, bool down);
    void QueueMousePosition(Vector2 p);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 p);
    void QueuePadStick(Vector2 tilt);
    // Forgets queued events and everything held.
    void Reset();
    size_t pendingEvents() const { return queue_.size(); }

private:
    struct Event {
        enum class Type : uint8_t { Key, MouseButton, MousePosition, Touch, PadStick } type;
        int code = 0;  // key code, button or finger id
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
        Vector2 pos{0, 0};
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct TouchState {
        int fingerId = 0;
        Vector2 position{0, 0};
        Vector2 previous{0, 0};
        TouchPhase phase = TouchPhase::Began;
        bool changed = false;  // phase set by an event this frame
    };
    static constexpr int kKeySlots = 512;
    static int Slot(KeyCode k) {
        int v = static_cast<int>(k);
        return v >= 0 && v < kKeySlots ? v : -1;
    }
    // False when the event has to wait for the next frame.
    bool Apply(const Event& e);
    TouchState* FindTouch(int fingerId);

    std::array<ButtonState, kKeySlots> keys_{};
    std::array<ButtonState, 3> mouse_{};
    Vector2 mousePos_{0, 0};
    Vector2 mousePrev_{0, 0};
    Vector2 padStick_{0, 0};
    bool mouseMoved_ = false;  // moved this frame while the left button was held
    std::vector<TouchState> touches_;
    std::deque<Event> queue_;
};

}  // namespace engine
