/*
 * Reflection reaches the private number through its registered field name; callers receive a copy,
 * which is 0 until a value is set.
 */
#pragma once
// A config asset holding one number.
#include "engine/content/Reflection.h"

namespace Tavo::Data {

class FloatData : public engine::ScriptableObject {
    ENGINE_ASSET(FloatData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.FloatData";
    float FloatValue() const { return floatValue; }
    static void Reflect(engine::TypeBuilder<FloatData>& t) { t.Field("floatValue", &FloatData::floatValue); }

private:
    float floatValue = 0;
};

}  // namespace Tavo::Data
