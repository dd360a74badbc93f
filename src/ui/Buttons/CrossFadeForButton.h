#pragma once
// A refuse button that fades in late: disabled it is invisible and dead, activated it fades
// in over the game setting's RefuseButtonFadeDuration.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

class CrossFadeForButton : public engine::Component {
    ENGINE_COMPONENT(CrossFadeForButton)
public:
    engine::Ref<engine::Button> button;  // the one on this object when not set
    bool ignoreTimeScale = false;

    static float CrossFadeDuration();
    void Disable();
    void Active();
    void Awake() override;
    static void Reflect(engine::TypeBuilder<CrossFadeForButton>& t);
};
