#pragma once
// A number label with a fixed prefix: SetInt(5) shows "+5", SetInt(-3) shows "+-3" (the
// prefix is written as it stands).
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class TextModifierBehaviour : public engine::Component {
    ENGINE_COMPONENT(TextModifierBehaviour)
public:
    engine::Ref<engine::Text> mText;  // the one on this object when not set
    std::string leftText = "+";

    void SetInt(int number);
    static void Reflect(engine::TypeBuilder<TextModifierBehaviour>& t);
};
