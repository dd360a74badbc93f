/*
 * Turns one finger's press, drag and release into a deflection vector and moves the handle and
 * background to match. OnPointerDown claims a pointer id, and drags and releases with another id
 * are ignored until it is freed. Press and drag both end in Follow, which computes the input;
 * release and disabling clear it through ResetJoystick. Setup has to record the background's
 * resting place before a press moves it, so it runs from Start and again on a press.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(Joystick)

void Joystick::Reflect(TypeBuilder<Joystick>& t) {
    t.Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("floating", &Joystick::floating)
        .Field("hideWhenIdle", &Joystick::hideWhenIdle)
        .Method("ShowAndReset", &Joystick::ShowAndReset)
        .Method("Active", &Joystick::Active)
        .Method("Hide", &Joystick::Hide)
        .Method("ResetJoystick", &Joystick::ResetJoystick);
}

void Joystick::Awake() {
    gameObject()->tag = "Joystick";
    Group();
    TakeOnlyLeftoverTouches();
}

void Joystick::TakeOnlyLeftoverTouches() {
    // The touch area covers the screen and is declared after most UI; ranked behind it, any
    // element under the finger (a button, a bar, a popup) gets the touch instead.
    if (Graphic* area = GetComponent<Graphic>()) area->raycastBehindUI = true;
}

void Joystick::Start() {
    // Repeated from Awake, because the graphic may have been added since.
    TakeOnlyLeftoverTouches();
    if (!GetComponent<Graphic>())
        Debug::LogWarning("Joystick on '" + name() +
                          "' has no Image on its object: nothing will receive its touches");
    Setup();
}

void Joystick::Setup() {
    // Does nothing until a background is set, then runs once. The handle's graphics are covered
    // only if the handle is set by then.
    if (setUp_ || !background) return;
    setUp_ = true;
    for (RectTransform* part : {background.get(), handle.get()})
        if (part)
            for (Graphic* g : part->gameObject()->GetComponentsInChildren<Graphic>(true))
                g->raycastTarget = false;
    restPosition_ = background->anchoredPosition();
    if (hideWhenIdle) SetBackgroundVisible(false);
}

void Joystick::OnDisable() {
    // Frees the stick: an id left over here would make OnPointerDown refuse new touches.
    pointerId_ = kNone;
    ResetJoystick();
}

CanvasGroup* Joystick::Group() {
    CanvasGroup* g = GetComponent<CanvasGroup>();
    return g ? g : gameObject()->AddComponent<CanvasGroup>();
}

void Joystick::SetBackgroundVisible(bool visible) {
    if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(visible);
}

void Joystick::ShowAndReset() {
    SetBackgroundVisible(true);
    if (RectTransform* h = handle.get()) h->gameObject()->SetActive(true);
    ResetJoystick();
}

void Joystick::Active() {
    Group()->alpha = 1;
}
void Joystick::Hide() {
    Group()->alpha = 0;
}

// The pointer is not released, so if a finger still holds the stick, its next drag deflects it
// again.
void Joystick::ResetJoystick() {
    input_ = {0, 0};
    if (RectTransform* h = handle.get()) h->setAnchoredPosition({0, 0});
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (pointerId_ != kNone) return;  // another finger holds the stick
    Setup();
    pointerId_ = e.pointerId;
    if (RectTransform* bg = background.get()) {
        if (hideWhenIdle) SetBackgroundVisible(true);
        if (floating) {
            // Moves by the gap between touch and rect centre, so the centre lands under the finger
            // whatever the pivot: position 100, centre 120 and touch 300 give position 280.
            Rect r = bg->rect();
            Vector3 center = bg->TransformPoint(Vector3(r.center(), 0));
            Vector3 p = bg->position();
            bg->setPosition(Vector3(p.x + e.position.x - center.x, p.y + e.position.y - center.y, p.z));
        }
    }
    // A fixed background can deflect on the press itself, without waiting for a drag.
    Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNone;
    ResetJoystick();
    if (RectTransform* bg = background.get()) {
        // restPosition_ holds a real place only once Setup has run.
        if (floating && setUp_) bg->setAnchoredPosition(restPosition_);
        if (hideWhenIdle) SetBackgroundVisible(false);
    }
}

void Joystick::Follow(Vector2 screenPos) {
    RectTransform* bg = background.get();
    if (!bg) {
        input_ = {0, 0};
        return;
    }
    const Rect r = bg->rect();
    // The floor on handleRange keeps the division below finite when it is zero.
    const float radius = r.width * 0.5f * std::max(handleRange, 1e-4f);
    if (radius <= 0) return;
    // In the background's own axes, so a rotated or scaled stick still reads true.
    Vector2 in = (bg->WorldToLocal(screenPos) - r.center()) / radius;
    // The unused axis is dropped before the length is limited, so it takes no share of the
    // deflection: (3, 4) on Horizontal gives 1, not 0.6.
    if (axisOptions == AxisOptions::Horizontal) in.y = 0;
    if (axisOptions == AxisOptions::Vertical) in.x = 0;
    float mag = glm::length(in);
    // Limits the length but keeps the direction: (3, 4) becomes (0.6, 0.8).
    if (mag > 1) in /= mag;
    // Values past the dead zone are not rescaled: with 0.1, a deflection of 0.09 reads 0 and 0.11
    // stays 0.11.
    if (mag < deadZone) in = {0, 0};
    input_ = in;
    if (RectTransform* h = handle.get()) h->setAnchoredPosition(in * (r.width * 0.5f * handleRange));
}

}  // namespace engine
