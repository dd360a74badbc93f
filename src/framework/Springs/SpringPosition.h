#pragma once
#include "engine/content/Reflection.h"
#include "framework/Springs/ISpring.h"

namespace Tavo {

// Drives the position between minPos and maxPos: local or world.
class SpringPosition : public GenericSpring<engine::Vector3> {
    ENGINE_COMPONENT(SpringPosition)
public:
    bool usingLocalPosition = false;

    void OnValueChangeApply(float t) override;
    static void Reflect(engine::TypeBuilder<SpringPosition>& t) {
        t.Field("minPos", &SpringPosition::minPos)
            .Field("maxPos", &SpringPosition::maxPos)
            .Field("usingLocalPosition", &SpringPosition::usingLocalPosition);
    }
};

}  // namespace Tavo
