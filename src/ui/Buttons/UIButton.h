#pragma once
// A button that grows a little under the pointer.
#include "engine/content/Reflection.h"
#include "engine/ui/Button.h"

class UIButton : public engine::Button {
    ENGINE_COMPONENT(UIButton)
public:
    float _duration = 0.2f;  // seconds

    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    static void Reflect(engine::TypeBuilder<UIButton>& t);
};
