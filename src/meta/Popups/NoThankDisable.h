#pragma once
// Greys a used refuse text with the game settings' ButtonDisableColor.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class NoThankDisable : public engine::Component {
    ENGINE_COMPONENT(NoThankDisable)
public:
    engine::Ref<engine::Text> mText;

    void Disable();

    static void Reflect(engine::TypeBuilder<NoThankDisable>& t);
};
