/*
 * Runs the base button's pointer handling first, then tweens the scale to 1.1 in x and y on entry
 * and to exactly 1 on exit, whatever it was before.
 */
#include "ui/Buttons/UIButton.h"

#include "engine/tween/Tween.h"

void UIButton::Reflect(engine::TypeBuilder<UIButton>& t) {
    t.Inherit<engine::Button>().Field("_duration", &UIButton::_duration);
}

void UIButton::OnPointerEnter(engine::PointerEventData& e) {
    Button::OnPointerEnter(e);
    engine::DOScale(transform(), engine::Vector3(1.1f, 1.1f, 1), _duration);
}

void UIButton::OnPointerExit(engine::PointerEventData& e) {
    Button::OnPointerExit(e);
    engine::DOScale(transform(), engine::Vector3(1, 1, 1), _duration);
}

ENGINE_REGISTER_TYPE(UIButton)
