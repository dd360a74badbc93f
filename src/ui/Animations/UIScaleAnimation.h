#pragma once
// Pops elements between their local scales (captured when the component is created) and
// zero. Elements whose object is inactive are skipped by both routines: not tweened, not
// waited for, and no step is spent on them.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "ui/Animations/UIBaseAnimation.h"

namespace engine {
class Transform;
}

class UIScaleAnimation : public UIBaseAnimation {
    ENGINE_COMPONENT(UIScaleAnimation)
public:
    std::vector<engine::Ref<engine::Transform>> elements;
    std::vector<engine::Vector3> showScales;

    // Captures the elements' current local scales as the shown state.
    void UpdateScale();

    void ShowImmediately() override;
    void HideImmediately() override;
    engine::Routine IE_Show() override;
    engine::Routine IE_Hide() override;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UIScaleAnimation>& t);

    // Captures the shown state unless it already was (see UIMoveAnimation).
    void EnsureCaptured();

private:
    engine::Routine Run(bool show);
    bool captured_ = false;
};
