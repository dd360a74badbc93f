/*
 * Plays a finger by injecting mouse position and button events, remembering whether the button is
 * down.
 */
#include "meta/Autoplay/BotFinger.h"

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"

void BotFinger::Press(engine::Vector2 at) {
    at_ = at;
    // The position goes in first, so the press lands at the new point.
    engine::Input::InjectMousePosition(at);
    engine::Input::InjectMouseButton(0, true);
    pressed_ = true;
}

void BotFinger::Release() {
    if (!pressed_) return;
    engine::Input::InjectMouseButton(0, false);
    pressed_ = false;
}

bool BotFinger::Tap(const engine::Transform* element) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(element);
    if (!rect) return false;
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    Release();
    // The midpoint of opposite corners: (100, 40) and (300, 100) give (200, 70).
    Press(engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f));
    tapping_ = true;
    return true;
}

bool BotFinger::EndTap() {
    if (!tapping_) return false;
    Release();
    tapping_ = false;
    return true;
}
