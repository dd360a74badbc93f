#pragma once
// A config asset holding one easing kind of the tween library.
#include "engine/content/Reflection.h"
#include "engine/tween/Ease.h"

namespace Tavo::Data {

class EaseData : public engine::ScriptableObject {
    ENGINE_ASSET(EaseData)
public:
    static constexpr const char* FullTypeName = "Tavo.Data.EaseData";
    engine::Ease EaseValue() const { return easeValue; }
    static void Reflect(engine::TypeBuilder<EaseData>& t) { t.Field("easeValue", &EaseData::easeValue); }

private:
    engine::Ease easeValue = engine::Ease::Unset;
};

}  // namespace Tavo::Data
