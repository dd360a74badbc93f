#include <cmath>

#include "engine/core/Transform.h"
#include "framework/Springs/SpringPosition.h"
#include "framework/Springs/SpringRotate.h"
#include "framework/Springs/SpringScale.h"
#include "framework/Springs/SpringTT.h"

namespace Tavo {

void SpringPosition::OnValueChangeApply(float t) {
    engine::Vector3 v = Evaluate(t);
    if (usingLocalPosition)
        transform()->setLocalPosition(v);
    else
        transform()->setPosition(v);
}

void SpringScale::OnValueChangeApply(float t) {
    transform()->setLocalScale(Evaluate(t));
}

void SpringTT::OnValueChangeApply(float t) {
    lastValue_ = Evaluate(t);
    engine::Vector3 dir = hiDirection;
    if (glm::length(dir) > 1e-6f) {
        dir = glm::normalize(dir);
        engine::Vector3 up =
            std::fabs(glm::dot(dir, normal())) > 0.9999f ? engine::Vector3(0, 0, 1) : normal();
        lastRotation_ = glm::quatLookAtLH(dir, up);
    } else {
        lastRotation_ = engine::Quaternion(1, 0, 0, 0);
    }
}

}  // namespace Tavo

void SpringRotate::OnValueChangeApply(float t) {
    transform()->setLocalEulerAngles(Evaluate(t));
}

ENGINE_REGISTER_TYPE(Tavo::SpringPosition)
ENGINE_REGISTER_TYPE(Tavo::SpringScale)
ENGINE_REGISTER_TYPE(SpringRotate)
ENGINE_REGISTER_TYPE(Tavo::SpringTT)
