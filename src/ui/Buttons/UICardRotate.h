#pragma once
// A card that turns once about its vertical axis (the level-progress bar's turn-over).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

class UICardRotate : public engine::Component {
    ENGINE_COMPONENT(UICardRotate)
public:
    engine::Ref<engine::RectTransform> rectTransform;  // its own when not set

    // 360 degrees about the vertical axis, relative, in 1 s.
    void StartRotate();
    static void Reflect(engine::TypeBuilder<UICardRotate>& t) {
        t.Field("rectTransform", &UICardRotate::rectTransform).Method("StartRotate", &UICardRotate::StartRotate);
    }
};
