#pragma once
// Fades images between alpha 1 (shown) and 0 (hidden): shows first to last, hides last to
// first.
#include <vector>

#include "engine/core/Object.h"
#include "ui/Animations/UIBaseAnimation.h"

namespace engine {
class Image;
}

class UIFadeAnimation : public UIBaseAnimation {
    ENGINE_COMPONENT(UIFadeAnimation)
public:
    std::vector<engine::Ref<engine::Image>> elements;

    void ShowImmediately() override;
    void HideImmediately() override;
    engine::Routine IE_Show() override;
    engine::Routine IE_Hide() override;

    static void Reflect(engine::TypeBuilder<UIFadeAnimation>& t);

private:
    void SetAlphaNow(float alpha);
    engine::Routine Run(bool show);
};
