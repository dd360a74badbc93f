#pragma once
// The touch joystick: a floating stick. A touch that begins on the joystick's touch area (the
// Image on its own object) moves the background there; dragging moves the handle, clamped to
// the background's radius x handleRange. Releasing centres the handle, zeroes the input and
// puts the background back where it rests.
//
//   Direction()       deflection, each component in -1..1 and length at most 1; exactly zero
//                     while not held and while the deflection is under deadZone
//   ShowAndReset()    background and handle visible, input zero
//   Active() / Hide() the whole joystick fully opaque / fully transparent (it keeps working)
//   ResetJoystick()   input zero, handle back at the centre
// Its object carries the tag "Joystick", and the background's and handle's graphics do not
// catch ray-casts, so a touch on the joystick alone hits exactly one object with that tag.
// Its touch area ranks behind every other UI element, so it only gets the touches that land
// on no element at all.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class CanvasGroup;
class RectTransform;

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(Joystick)
public:
    ENGINE_NESTED_ENUM(AxisOptions, Both = 0, Horizontal = 1, Vertical = 2)

    Ref<RectTransform> background;
    Ref<RectTransform> handle;  // a child of the background, anchored at its centre
    float handleRange = 1;      // of the background's radius
    float deadZone = 0.1f;      // of the full deflection
    AxisOptions axisOptions = AxisOptions::Both;
    // The background jumps to where the touch begins (otherwise it stays put).
    bool floating = true;
    // The background is hidden while the stick is not held.
    bool hideWhenIdle = false;

    Vector2 Direction() const { return input_; }
    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    bool isHeld() const { return pointerId_ != kNone; }

    void ShowAndReset();
    void Active();
    void Hide();
    void ResetJoystick();

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    static void Reflect(TypeBuilder<Joystick>& t);
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    static constexpr int kNone = -1000;
    CanvasGroup* Group();
    void Follow(Vector2 screenPos);
    void SetBackgroundVisible(bool visible);
    void TakeOnlyLeftoverTouches();
    // Takes the parts over once they are known (fields may be set after Awake).
    void Setup();

    Vector2 input_{0, 0};
    int pointerId_ = kNone;
    Vector2 restPosition_{0, 0};
    bool setUp_ = false;
};

}  // namespace engine
