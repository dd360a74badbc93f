/*
 * Turns a normalised spring value into a position, scale, rotation or look direction. The appliers
 * interpolate between their two ends with Evaluate and write the result straight to the transform,
 * except SpringTT, which only stores it.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/Springs/SpringPosition.h"
#include "framework/Springs/SpringRotate.h"
#include "framework/Springs/SpringScale.h"
#include "framework/Springs/SpringTT.h"

namespace Tavo {

void SpringPosition::Awake() {
    if (!usingRectransform) return;
    rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (!rectTransform)
        engine::Debug::LogError("SpringPoision with using Rectransform need apply for Recttransform target");
}

void SpringPosition::OnValueChangeApply(float t) {
    engine::Vector3 v = Evaluate(t);
    // Repeats Awake's lookup while the reference is empty, for instance when a value arrives
    // before Awake has run.
    if (usingRectransform && !rectTransform)
        rectTransform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>());
    if (usingRectransform && rectTransform)
        rectTransform->setAnchoredPosition({v.x, v.y});
    else if (usingLocalPosition)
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
    // A direction of almost no length cannot be normalised without dividing by nearly zero.
    if (glm::length(dir) > 1e-6f) {
        dir = glm::normalize(dir);
        // Looking along the up axis leaves the roll undefined, so within about 0.8 degrees of
        // vertical (|dot| above 0.9999) the z axis serves as up.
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
