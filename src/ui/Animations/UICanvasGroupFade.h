#pragma once
// Fades canvas groups between alpha 1 (shown) and 0 (hidden), both ways first to last. The
// show routine raises OnFadeCompleted when it ends. ShowImmediately leaves running tweens
// alone; HideImmediately stops them.
#include <vector>

#include "engine/core/Object.h"
#include "game/data/GameSignal.h"
#include "ui/Animations/UIBaseAnimation.h"

namespace engine {
class CanvasGroup;
}

class UICanvasGroupFade : public UIBaseAnimation {
    ENGINE_COMPONENT(UICanvasGroupFade)
public:
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroup;
    GameSignal OnFadeCompleted;

    void ShowImmediately() override;
    void HideImmediately() override;
    engine::Routine IE_Show() override;
    engine::Routine IE_Hide() override;

    static void Reflect(engine::TypeBuilder<UICanvasGroupFade>& t);

private:
    engine::Routine Run(bool show);
};
