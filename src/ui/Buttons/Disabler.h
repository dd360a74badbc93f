#pragma once
// Switches its object off a fixed time of game time after each activation.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class Disabler : public engine::Component {
    ENGINE_COMPONENT(Disabler)
public:
    float duration = 1;  // seconds

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<Disabler>& t) { t.Field("duration", &Disabler::duration); }

private:
    engine::Routine Run();
};
