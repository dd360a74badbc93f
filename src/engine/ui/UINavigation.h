#pragma once
// Focus for the keyboard and the gamepad. One Selectable at a time holds the focus, drawn with
// a frame around it. It is chosen among the elements that a tap at their centre would reach,
// so a popup on top (whose mask covers the rest) keeps the focus on its own buttons, and a
// tutorial's cover on the one button it leaves open.
//   d-pad, Tab / Shift+Tab      move the focus: by direction, or in reading order (wrapping)
//   the stick, the arrow keys   where the map is free (the stick's spot on the screen lands on
//                               the joystick's area) a finger on the map: they steer, and start
//                               a round as a touch does; elsewhere (a popup up, the battle)
//                               they move the focus
//   Return, Space, pad A        tap the focused element: a touch at its centre, held while the
//                               key is, the same path a finger takes (its effects and sounds run)
// A popup that covers the focused element takes the focus; once it has gone, the covered
// element has it back. A real touch or click hides the focus until a key asks for it again.
// Nothing is looked at or created until a key or the pad is used, so runs driven by touches
// alone (the bot, the tests) are unchanged.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/UITypes.h"

namespace engine {

class EventSystem;
class GameObject;
class InputSystem;
class Selectable;
class World;

class UINavigation {
public:
    // Finger ids no phone reaches: the focus's taps and the stick's finger.
    static constexpr int kTapFinger = 8;
    static constexpr int kStickFinger = 9;

    UINavigation(World& world, EventSystem& events);

    // Once a frame, after the pointers.
    void Process();

    GameObject* selected() const;
    // Gives `go` (a Selectable's object) the focus and shows it; null clears the focus.
    void Select(GameObject* go);
    bool shown() const { return shown_; }
    // Shows the focus, picking an element when none has it.
    void Show();
    // Hides the focus and forgets it (a real touch does this).
    void Hide();
    // One step in a screen direction; false when nothing lies that way. With nothing focused
    // it focuses the element nearest the screen's centre.
    bool Move(Vector2 direction);
    // The next (or previous) element in reading order, wrapping.
    bool Next(bool backwards);
    // The elements that can take the focus now, in reading order (rows top-down, left to right).
    void Candidates(std::vector<Selectable*>& out);
    // Whether a tap at the element's centre reaches it; its screen rect when so.
    bool Reachable(const Selectable* s, Rect* screen = nullptr);

    // False leaves the arrow keys to someone else (the developer keys).
    bool arrowKeys = true;
    // Seconds of real time: a held direction steps again after repeatDelay, then every
    // repeatInterval.
    float repeatDelay = 0.45f;
    float repeatInterval = 0.18f;
    // Of full tilt: the stick counts as pushed above stickPress and let go below stickRelease.
    float stickPress = 0.25f;
    float stickRelease = 0.15f;

private:
    enum class Stick { Idle, Steering, Navigating };
    void Focus(GameObject* go);
    void UpdateStick(InputSystem& in, double now);
    void UpdateDpad(InputSystem& in, double now);
    void UpdateSubmit(InputSystem& in);
    // Keeps the focus on a reachable element: hands it on when covered, back when uncovered.
    void Keep(double now);
    bool OnMap(Vector2 screen);
    Selectable* PickFresh();
    void EnsureHighlight();

    World& world_;
    EventSystem& events_;
    Ref<GameObject> selected_;
    // Elements covered while they had the focus, the latest last.
    std::vector<Ref<GameObject>> covered_;
    Ref<GameObject> highlight_;
    bool shown_ = false;
    double lostAt_ = -1;    // when the focused element stopped being reachable
    double nextPick_ = 0;   // the next look for an element to focus, with none focused

    Stick stick_ = Stick::Idle;
    Vector2 stickAnchor_{0, 0};
    Vector2 stickAt_{0, 0};
    Vector2 stickDir_{0, 0};
    double stickRepeat_ = 0;
    Vector2 dpadDir_{0, 0};
    double dpadRepeat_ = 0;
    bool tapDown_ = false;
    Vector2 tapAt_{0, 0};
};

}  // namespace engine
