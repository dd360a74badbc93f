#pragma once
#include "engine/content/Reflection.h"
#include "framework/Springs/ISpring.h"

namespace Tavo {

// Drives the local scale between minPos and maxPos.
class SpringScale : public GenericSpring<engine::Vector3> {
    ENGINE_COMPONENT(SpringScale)
public:
    void OnValueChangeApply(float t) override;
    static void Reflect(engine::TypeBuilder<SpringScale>& t) {
        t.Field("minPos", &SpringScale::minPos).Field("maxPos", &SpringScale::maxPos);
    }
};

}  // namespace Tavo
