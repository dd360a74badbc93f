#pragma once
// A label that content hooks can write (a booster's caption): SetText replaces its text.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class CaptionText : public engine::Component {
    ENGINE_COMPONENT(CaptionText)
public:
    engine::Ref<engine::Text> text;  // its own unless set

    void SetText(std::string value);

    static void Reflect(engine::TypeBuilder<CaptionText>& t);
};
