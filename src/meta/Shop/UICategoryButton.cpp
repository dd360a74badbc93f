/*
 * Switches a shop tab between its selected and plain look and passes clicks to a callback. Init
 * has to come before Select, because it remembers the text colour that Unselect puts back.
 */
#include "meta/Shop/UICategoryButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

void UICategoryButton::Reflect(engine::TypeBuilder<UICategoryButton>& t) {
    t.Field("background", &UICategoryButton::background)
        .Field("text", &UICategoryButton::text)
        .Field("button", &UICategoryButton::button)
        .Method("OnClick", &UICategoryButton::OnClick);
}

void UICategoryButton::Init(std::function<void()> onSelect) {
    OnSelect = std::move(onSelect);
    // A repeated Init replaces only the callback. Adding the listener again would fire it twice
    // per click, and reading the colour again while selected would store white.
    if (inited_) return;
    inited_ = true;
    if (text) _colorText = text->color;
    if (button) button->onClick.AddListener([this] { OnClick(); });
}

void UICategoryButton::Select() {
    selected_ = true;
    engine::DOScale(transform(), 1.2f, 0.25f);
    transform()->SetAsLastSibling();
    if (background) background->SetActive(true);
    if (text) text->color = engine::Color::White();
}

void UICategoryButton::Unselect() {
    selected_ = false;
    engine::DOScale(transform(), 1, 0.25f);
    // Moves the tab behind its siblings, the reverse of Select.
    transform()->SetAsFirstSibling();
    if (background) background->SetActive(false);
    if (text) text->color = _colorText;
}

void UICategoryButton::OnClick() {
    if (OnSelect) OnSelect();
}

ENGINE_REGISTER_TYPE(UICategoryButton)
