#pragma once
// One finger of a bot on the real input layer: a press held for steering, or a tap (a press
// this frame, the release on a later one) at the centre of a screen-space element.
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class BotFinger {
public:
    void Press(engine::Vector2 at);
    void Release();
    // False, pressing nothing, when the element is not a UI rectangle.
    bool Tap(const engine::Transform* element);
    // Ends the tap begun on an earlier frame; false when none was begun.
    bool EndTap();

    bool pressed() const { return pressed_; }
    engine::Vector2 at() const { return at_; }

private:
    bool pressed_ = false, tapping_ = false;
    engine::Vector2 at_{0, 0};
};
