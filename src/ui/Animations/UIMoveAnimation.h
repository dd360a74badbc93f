#pragma once
// Slides elements between their shown anchored positions (captured when the component is
// created) and those positions minus `move`. Shows run first to last and raise
// OnMoveCompleted when the last show tween completes; hides run last to first, silently.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/data/GameSignal.h"
#include "ui/Animations/UIBaseAnimation.h"

namespace engine {
class RectTransform;
}

class UIMoveAnimation : public UIBaseAnimation {
    ENGINE_COMPONENT(UIMoveAnimation)
public:
    std::vector<engine::Ref<engine::RectTransform>> elements;
    engine::Vector2 move{0, 0};  // canvas units from the shown to the hidden position
    std::vector<engine::Vector3> hidePositions;
    std::vector<engine::Vector3> showPositions;
    GameSignal OnMoveCompleted;

    const std::vector<engine::Ref<engine::RectTransform>>& Elements() const { return elements; }
    // Replaces the list and captures the new elements' current positions as shown.
    void SetElements(const std::vector<engine::Ref<engine::RectTransform>>& list);
    // Captures the elements' current positions as the shown state.
    void UpdateStartPosition();

    void ShowImmediately() override;
    void HideImmediately() override;
    engine::Routine IE_Show() override;
    engine::Routine IE_Hide() override;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UIMoveAnimation>& t);

    // Captures the shown state unless it already was: for a controller that wakes first and
    // must capture every animation sharing an element before it hides any of them.
    void EnsureCaptured();

private:
    engine::Routine Run(bool show);
    bool captured_ = false;
};
