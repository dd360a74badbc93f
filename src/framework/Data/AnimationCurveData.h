/*
 * Makes the curve available to reflection through Reflect, while other code gets read access only.
 */
#pragma once
// A config asset holding one animation curve.
#include "engine/content/Curve.h"
#include "engine/content/Reflection.h"

namespace Tavo::Data {

class AnimationCurveData : public engine::ScriptableObject {
    ENGINE_ASSET(AnimationCurveData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.AnimationCurveData";
    // Refers to the asset's own curve without copying it, so the reference must not outlive the
    // asset.
    const engine::AnimationCurve& AnimationCurveValue() const { return animationCurveValue; }
    static void Reflect(engine::TypeBuilder<AnimationCurveData>& t) {
        t.Field("animationCurveValue", &AnimationCurveData::animationCurveValue);
    }

private:
    engine::AnimationCurve animationCurveValue;
};

}  // namespace Tavo::Data
