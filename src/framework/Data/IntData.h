#pragma once
// A config asset holding one 32-bit signed integer.
#include <cstdint>

#include "engine/content/Reflection.h"

namespace Tavo::Data {

class IntData : public engine::ScriptableObject {
    ENGINE_ASSET(IntData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.IntData";
    int32_t IntValue() const { return intValue; }
    static void Reflect(engine::TypeBuilder<IntData>& t) { t.Field("intValue", &IntData::intValue); }

private:
    int32_t intValue = 0;
};

}  // namespace Tavo::Data
