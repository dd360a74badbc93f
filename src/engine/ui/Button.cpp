/*
 * Turns pointer events, focus and interactability into one selection state and tints the target
 * graphic to match. The pointer and focus handlers set a flag and call Refresh, which picks the
 * state and starts a colour fade when it has changed. LateUpdate calls Refresh as well, because
 * interactability can change without any event reaching the control. A click takes a separate path
 * through Press, which checks interactability itself instead of reading the stored state.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER_TYPE(Selectable)
ENGINE_REGISTER_TYPE(Button)

void ColorBlock::Reflect(TypeBuilder<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
    t.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    world()->System<EventSystem>().Register(this);
    // state_ survives a disable although OnDisable put the tint back to white, so without this
    // reset Refresh could find the state unchanged and leave the graphic untinted.
    applied_ = false;
    Refresh(true);
}

void Selectable::OnDisable() {
    world()->System<EventSystem>().Unregister(this);
    // Dropped here so a control disabled in mid-press does not come back pressed; focused_ is
    // kept.
    pressed_ = hovered_ = false;
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint)
        g->CrossFadeColor(Color::White(), 0, true, true);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::LateUpdate() {
    Refresh(false);
}

void Selectable::Refresh(bool instant) {
    // The first match wins, so Disabled hides the rest. IsPressed also needs hovered_: dragging
    // off a held control shows Selected or Normal, and dragging back shows Pressed again.
    SelectionState s = !IsInteractable() ? SelectionState::Disabled
                       : IsPressed()     ? SelectionState::Pressed
                       : hovered_        ? SelectionState::Highlighted
                       : focused_        ? SelectionState::Selected
                                         : SelectionState::Normal;
    // Keeps the per-frame call cheap and stops it from restarting a fade that is still running.
    if (s == state_ && applied_) return;
    state_ = s;
    applied_ = true;
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = s == SelectionState::Disabled      ? colors.disabledColor
              : s == SelectionState::Pressed     ? colors.pressedColor
              : s == SelectionState::Highlighted ? colors.highlightedColor
              : s == SelectionState::Selected    ? colors.selectedColor
                                                 : colors.normalColor;
    // Alpha is scaled too: with a multiplier of 2, the default disabled alpha of 0.5 becomes 1.
    c = Color(c.r * colors.colorMultiplier, c.g * colors.colorMultiplier, c.b * colors.colorMultiplier,
              c.a * colors.colorMultiplier);
    g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
}

void Selectable::SetFocused(bool focused) {
    focused_ = focused;
    Refresh(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    Refresh(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    Refresh(false);
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    Refresh(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    Refresh(false);
}

// ============================================================================ Button
void Button::Reflect(TypeBuilder<Button>& t) {
    t.Inherit<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::Press() {
    // Press can also be called directly, without a pointer event, so the checks belong here.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
