#pragma once
// The delayed pop-in of a secondary button: the button is moved under a parent made at run
// time, which is hidden at scale 0 and later scaled in.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class RectTransform;
}

class ScaleForButton : public engine::Component {
    ENGINE_COMPONENT(ScaleForButton)
public:
    engine::Ease scalEase = engine::Ease::OutBack;
    float duration = 0.3f;  // seconds
    bool ignoreTimeScale = false;
    engine::Ref<engine::RectTransform> parent;  // made by BakeParent

    void BakeParent();
    void BakeParentAndDisable();
    void Disable();
    // Logs "Parent not bake!" when BakeParent never ran.
    void Active();
    float GetActiveTime() const { return duration; }
    static void Reflect(engine::TypeBuilder<ScaleForButton>& t);
};
