#pragma once
#include "engine/content/Reflection.h"
#include "framework/Springs/ISpring.h"

namespace Tavo {

// Computes the value between minPos and maxPos and a look rotation towards hiDirection (up as
// up); it drives nothing with them, and keeps the last pair for whoever reads it.
class SpringTT : public GenericSpring<float> {
    ENGINE_COMPONENT(SpringTT)
public:
    engine::Vector3 hiDirection{0, 0, 1};
    engine::Vector3 normal() const { return {0, 1, 0}; }

    void OnValueChangeApply(float t) override;
    float lastValue() const { return lastValue_; }
    engine::Quaternion lastRotation() const { return lastRotation_; }

    static void Reflect(engine::TypeBuilder<SpringTT>& t) {
        t.Field("minPos", &SpringTT::minPos)
            .Field("maxPos", &SpringTT::maxPos)
            .Field("hiDirection", &SpringTT::hiDirection);
    }

private:
    float lastValue_ = 0;
    engine::Quaternion lastRotation_{1, 0, 0, 0};
};

}  // namespace Tavo
