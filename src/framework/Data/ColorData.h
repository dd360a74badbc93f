/*
 * Reflection binds the private colour field by name, and callers can read it but not replace it.
 */
#pragma once
// A config asset holding one RGBA colour.
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"

namespace Tavo::Data {

class ColorData : public engine::ScriptableObject {
    ENGINE_ASSET(ColorData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.ColorData";
    // The reference is valid only as long as the asset.
    const engine::Color& ColorValue() const { return colorValue; }
    static void Reflect(engine::TypeBuilder<ColorData>& t) { t.Field("colorValue", &ColorData::colorValue); }

private:
    engine::Color colorValue;
};

}  // namespace Tavo::Data
