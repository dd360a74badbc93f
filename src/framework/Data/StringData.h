/*
 * Reflect publishes the private string as a named field, and callers read it in place.
 */
#pragma once
// A config asset holding one text.
#include <string>

#include "engine/content/Reflection.h"

namespace Tavo::Data {

class StringData : public engine::ScriptableObject {
    ENGINE_ASSET(StringData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.StringData";
    // Copy the string if it must outlive the asset.
    const std::string& StringValue() const { return stringValue; }
    static void Reflect(engine::TypeBuilder<StringData>& t) {
        t.Field("stringValue", &StringData::stringValue);
    }

private:
    std::string stringValue;
};

}  // namespace Tavo::Data
