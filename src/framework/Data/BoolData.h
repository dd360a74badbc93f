/*
 * Exposes the flag to reflection under a fixed field name and to callers as a read-only copy; it
 * is false until set.
 */
#pragma once
// A config asset holding one flag.
#include "engine/content/Reflection.h"

namespace Tavo::Data {

class BoolData : public engine::ScriptableObject {
    ENGINE_ASSET(BoolData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.BoolData";
    bool BoolValue() const { return boolValue; }
    static void Reflect(engine::TypeBuilder<BoolData>& t) { t.Field("boolValue", &BoolData::boolValue); }

private:
    bool boolValue = false;
};

}  // namespace Tavo::Data
