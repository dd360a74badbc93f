/*
 * Turns queued keyboard, mouse, touch and stick events into per-frame input state and answers
 * queries about it. The Queue methods only append; OnInput clears the previous frame's edges, then
 * feeds the queue front to back through Apply until it is empty or Apply refuses an event. Queries
 * read the resulting state, with the first touch replacing the left mouse button while touches_ is
 * not empty. The static Input functions at the end hold no state and forward to the InputSystem of
 * World::Get().
 */
#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

#include "engine/input/InputSystem.h"

namespace engine {

// ============================================================================ InputSystem
InputSystem::InputSystem(World&) {}

// The pointer aims into touches_, so it goes stale once that vector grows or is erased from.
InputSystem::TouchState* InputSystem::FindTouch(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// The clearing must come before the queue is drained: Apply reads down, up, changed and
// mouseMoved_ to tell what already happened this frame.
void InputSystem::OnInput() {
    // Last frame's releases go; this frame starts with nothing pressed or released.
    std::erase_if(touches_, [](const TouchState& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        // Apply and GetTouch measure movement from here, so a frame's merged moves give one total
        // delta.
        t.previous = t.position;
        t.phase = TouchPhase::Stationary;
        t.changed = false;
    }
    for (auto& k : keys_) k.down = k.up = false;
    for (auto& b : mouse_) b.down = b.up = false;
    mousePrev_ = mousePos_;
    mouseMoved_ = false;

    while (!queue_.empty()) {
        // A refused event stays at the front, so it is retried first next frame and nothing behind
        // it overtakes it.
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
}

bool InputSystem::Apply(const Event& e) {
    // Returns true when the event is used up, false when it must wait. Take a press and release of
    // one key queued together: the press sets held and down, the release sees down and waits; next
    // frame OnInput has cleared down, so the release sets up.
    auto press = [](ButtonState& s, bool down) {
        if (down) {
            if (s.held) return true;  // auto-repeat of a held key
            if (s.up) return false;   // released this frame: press next frame
            s.held = s.down = true;
        } else {
            if (!s.held) return true;
            if (s.down) return false;  // pressed this frame: release next frame
            s.held = false;
            s.up = true;
        }
        return true;
    };
    switch (e.type) {
        case Event::Type::Key: {
            int slot = Slot(static_cast<KeyCode>(e.code));
            // A key without a slot counts as used up; returning false would leave it blocking the
            // queue for good.
            return slot < 0 || press(keys_[slot], e.down);
        }
        case Event::Type::MouseButton:
            if (e.code < 0 || e.code > 2) return true;
            // The mouse is touch 0: a move and a release in one frame would hide the move.
            if (e.code == 0 && !e.down && mouseMoved_) return false;
            return press(mouse_[e.code], e.down);
        case Event::Type::MousePosition:
            if (mouse_[0].down || mouse_[0].up) return false;  // moves after a press: next frame
            // Only a real change of position counts, so repeating the same point does not delay a
            // release.
            if (mouse_[0].held && e.pos != mousePos_) mouseMoved_ = true;
            mousePos_ = e.pos;
            return true;
        case Event::Type::Touch: {
            TouchState* t = FindTouch(e.code);
            const bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
            if (!t) {
                if (ending) return true;  // nothing to end
                // An unknown finger starts as Began even if the event says Moved or Stationary.
                touches_.push_back({e.code, e.pos, e.pos, TouchPhase::Began, true});
                if (touches_.size() == 1) mousePos_ = e.pos;
                return true;
            }
            // Only moves merge within a frame; any other change waits for the next one.
            const bool moving = t->phase == TouchPhase::Moved || t->phase == TouchPhase::Stationary;
            if (t->changed && (ending || !moving)) return false;
            if (ending) {
                t->phase = e.phase;
            } else {
                // Compared with the frame's starting position, not the last event: moves from x 10
                // to 20 and back to 10 in one frame end as Stationary.
                t->phase = e.pos != t->previous ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            t->position = e.pos;
            t->changed = true;
            // The front entry is the oldest touch still listed, so later fingers don't drag the
            // mouse position about.
            if (t == &touches_.front()) mousePos_ = e.pos;
            return true;
        }
        // Never waits: with several tilts applied in one frame, the last one wins.
        case Event::Type::PadStick: padStick_ = e.pos; return true;
    }
    return true;
}

bool InputSystem::AnyKeyDown() const {
    for (auto& k : keys_)
        if (k.down) return true;
    // Goes through MouseButtonDown so that a first touch that just began counts as a press too.
    for (int b = 0; b < 3; ++b)
        if (MouseButtonDown(b)) return true;
    return false;
}

bool InputSystem::MouseButton(int b) const {
    if (b < 0 || b > 2) return false;
    if (b == 0 && !touches_.empty())
        return touches_.front().phase != TouchPhase::Ended && touches_.front().phase != TouchPhase::Canceled;
    return mouse_[b].held;
}
bool InputSystem::MouseButtonDown(int b) const {
    if (b < 0 || b > 2) return false;
    if (b == 0 && !touches_.empty()) return touches_.front().phase == TouchPhase::Began;
    return mouse_[b].down;
}
bool InputSystem::MouseButtonUp(int b) const {
    if (b < 0 || b > 2) return false;
    if (b == 0 && !touches_.empty())
        return touches_.front().phase == TouchPhase::Ended || touches_.front().phase == TouchPhase::Canceled;
    return mouse_[b].up;
}
Vector2 InputSystem::MousePosition() const {
    return mousePos_;
}

int InputSystem::TouchCount() const {
    if (!touches_.empty()) return static_cast<int>(touches_.size());
    // The release frame still counts, so that GetTouch(0) can report Ended before the count drops
    // to 0.
    return mouse_[0].held || mouse_[0].up ? 1 : 0;
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("Input.GetTouch: index " + std::to_string(index) +
                                " is out of range (touchCount " + std::to_string(TouchCount()) + ")");
    Touch out;
    if (!touches_.empty()) {
        const TouchState& t = touches_[index];
        out.fingerId = t.fingerId;
        out.position = t.position;
        out.deltaPosition = t.phase == TouchPhase::Began ? Vector2(0, 0) : t.position - t.previous;
        out.phase = t.phase;
        return out;
    }
    out.fingerId = 0;
    out.position = mousePos_;
    // deltaPosition stays zero here: moves queued ahead of the press land in the same frame and
    // would otherwise look like a drag.
    if (mouse_[0].down) {
        out.phase = TouchPhase::Began;
    } else {
        out.deltaPosition = mousePos_ - mousePrev_;
        out.phase = mouse_[0].up              ? TouchPhase::Ended
                    : mousePos_ != mousePrev_ ? TouchPhase::Moved
                                              : TouchPhase::Stationary;
    }
    return out;
}

void InputSystem::QueueKey(KeyCode k, bool down) {
    queue_.push_back({Event::Type::Key, static_cast<int>(k), down, TouchPhase::Began, {0, 0}});
}
void InputSystem::QueueMouseButton(int button, bool down) {
    queue_.push_back({Event::Type::MouseButton, button, down, TouchPhase::Began, {0, 0}});
}
void InputSystem::QueueMousePosition(Vector2 p) {
    queue_.push_back({Event::Type::MousePosition, 0, false, TouchPhase::Began, p});
}
void InputSystem::QueueTouch(int fingerId, TouchPhase phase, Vector2 p) {
    queue_.push_back({Event::Type::Touch, fingerId, false, phase, p});
}

void InputSystem::QueuePadStick(Vector2 tilt) {
    queue_.push_back({Event::Type::PadStick, 0, false, TouchPhase::Began, tilt});
}

// Held buttons are dropped without an up edge, and touchSupported keeps its value.
void InputSystem::Reset() {
    queue_.clear();
    padStick_ = {0, 0};
    keys_ = {};
    mouse_ = {};
    touches_.clear();
    mousePos_ = mousePrev_ = {0, 0};
}

// ============================================================================ Input facade
namespace {
InputSystem& Sys() {
    return World::Get().System<InputSystem>();
}
}  // namespace

bool Input::GetKey(KeyCode k) {
    return Sys().Key(k);
}
bool Input::GetKeyDown(KeyCode k) {
    return Sys().KeyDown(k);
}
bool Input::GetKeyUp(KeyCode k) {
    return Sys().KeyUp(k);
}
bool Input::anyKeyDown() {
    return Sys().AnyKeyDown();
}
bool Input::GetMouseButton(int button) {
    return Sys().MouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return Sys().MouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Sys().MouseButtonUp(button);
}
Vector2 Input::mousePosition() {
    return Sys().MousePosition();
}
int Input::touchCount() {
    return Sys().TouchCount();
}
Touch Input::GetTouch(int index) {
    return Sys().GetTouch(index);
}
bool Input::touchSupported() {
    return Sys().touchSupported;
}
void Input::SetTouchSupported(bool supported) {
    // Takes effect at once, not through the queue.
    Sys().touchSupported = supported;
}
Vector2 Input::padStick() {
    return Sys().PadStick();
}

void Input::InjectKey(KeyCode k, bool down) {
    Sys().QueueKey(k, down);
}
void Input::InjectMouseButton(int button, bool down) {
    Sys().QueueMouseButton(button, down);
}
void Input::InjectMousePosition(Vector2 screenPos) {
    Sys().QueueMousePosition(screenPos);
}
void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPos) {
    Sys().QueueTouch(fingerId, phase, screenPos);
}
void Input::InjectPadStick(Vector2 tilt) {
    Sys().QueuePadStick(tilt);
}
void Input::ResetState() {
    Sys().Reset();
}

}  // namespace engine
