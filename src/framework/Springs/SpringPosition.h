#pragma once
#include "engine/content/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "framework/Springs/ISpring.h"

namespace Tavo {

// Drives the position between minPos and maxPos: a UI element's anchored position (x, y)
// with usingRectransform, else the local or the world position.
class SpringPosition : public GenericSpring<engine::Vector3> {
    ENGINE_COMPONENT(SpringPosition)
public:
    bool usingLocalPosition = false;
    bool usingRectransform = false;
    engine::Ref<engine::RectTransform> rectTransform;

    // With usingRectransform, takes its own object's rect transform, and logs an error when
    // the object has none (values then go to the position).
    void Awake() override;
    void OnValueChangeApply(float t) override;
    static void Reflect(engine::TypeBuilder<SpringPosition>& t) {
        t.Field("minPos", &SpringPosition::minPos)
            .Field("maxPos", &SpringPosition::maxPos)
            .Field("usingLocalPosition", &SpringPosition::usingLocalPosition)
            .Field("usingRectransform", &SpringPosition::usingRectransform);
    }
};

}  // namespace Tavo
