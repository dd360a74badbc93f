#pragma once
// A periodic bounce that draws the eye to a button: after delayStart, every waitDuration
// (plus the bounce itself) the scale swells by bounceAmount and back. Game time throughout.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

class BounceAnimaton : public engine::Component {
    ENGINE_COMPONENT(BounceAnimaton)
public:
    float delayStart = 2;      // seconds
    float waitDuration = 2;    // seconds between bounces
    float bounceAmount = 0.2f; // added to the uniform scale at the peak
    int bounceNumber = 1;      // back-and-forth swells per bounce
    float bounceDuration = 0.3f;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<BounceAnimaton>& t);

private:
    engine::Routine Bounce();
};
