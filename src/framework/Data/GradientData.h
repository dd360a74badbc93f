/*
 * Reflect ties the private gradient to a field name, and the accessor gives callers a const view.
 */
#pragma once
// A config asset holding one colour gradient.
#include "engine/content/Curve.h"
#include "engine/content/Reflection.h"

namespace Tavo::Data {

class GradientData : public engine::ScriptableObject {
    ENGINE_ASSET(GradientData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.GradientData";
    // No copy is made, so keep the asset alive while using the reference.
    const engine::Gradient& GradientValue() const { return gradientValue; }
    static void Reflect(engine::TypeBuilder<GradientData>& t) {
        t.Field("gradientValue", &GradientData::gradientValue);
    }

private:
    engine::Gradient gradientValue;
};

}  // namespace Tavo::Data
