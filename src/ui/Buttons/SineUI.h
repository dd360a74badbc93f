#pragma once
// A gentle bob: the anchored position swings up and down around where it started.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class SineUI : public engine::Component {
    ENGINE_COMPONENT(SineUI)
public:
    float amplify = 100;   // UI units
    float frequency = 10;  // radians per second
    engine::Vector2 startPosition{0, 0};

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<SineUI>& t) {
        t.Field("amplify", &SineUI::amplify).Field("frequency", &SineUI::frequency);
    }
};
