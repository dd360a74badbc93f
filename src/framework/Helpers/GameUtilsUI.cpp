// The touch-over-UI part of GameUtils, kept apart so only it needs the UI event system.
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "framework/Helpers/GameUtils.h"

void GameUtils::CheckTouchOnUI(bool& isClicked, bool& touchedUI) {
    isClicked = false;
    touchedUI = false;
    engine::Vector2 position(0, 0);
    // Just one source is read: with touch support the mouse button is not polled, even when no
    // finger is down.
    if (!engine::Input::touchSupported()) {
        if (engine::Input::GetMouseButtonDown(0)) {
            isClicked = true;
            position = engine::Input::mousePosition();
        }
    } else if (engine::Input::touchCount() > 0) {
        engine::Touch t = engine::Input::GetTouch(0);
        if (t.phase == engine::TouchPhase::Began || t.phase == engine::TouchPhase::Moved) {
            isClicked = true;
            position = t.position;
        }
    }
    // The raycast runs only on a frame with a click, so touchedUI is never true while isClicked is
    // false.
    if (isClicked && IsPointerOverUIObject(position)) touchedUI = true;
}

bool GameUtils::IsPointerOverUIObject(const engine::Vector2&) {
    engine::EventSystem* events = engine::EventSystem::current();
    // Without a current event system, a click counts as off the UI.
    if (!events) return false;
    std::vector<engine::RaycastResult> hits = events->RaycastAll(engine::Input::mousePosition());
    // The size test comes first, so hits[0] is read only when it exists; no hits falls through to
    // false.
    if (hits.size() == 1) return !hits[0].gameObject->CompareTag("Joystick");
    return hits.size() > 1;
}
