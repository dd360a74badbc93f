/*
 * Moves a hand image around a figure of eight, advancing its angle by frame time so that the pace
 * does not depend on the frame rate.
 */
#include "game/tutorial/SwipeTutorial.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

void SwipeTutorial::Reflect(engine::TypeBuilder<SwipeTutorial>& b) {
    b.Field("t", &SwipeTutorial::t)
        .Field("Radius", &SwipeTutorial::Radius)
        .Field("hand", &SwipeTutorial::hand)
        .Field("speed", &SwipeTutorial::speed);
}

// The divisor stays between 1 and 2, so it is never zero. With r = 200, 0° gives (200, 0), 45°
// about (94.3, 66.7) and 90° the centre.
engine::Vector2 SwipeTutorial::FigureEight(float tDegrees, float r) {
    const double rad = static_cast<double>(tDegrees) * 3.14159265358979323846 / 180.0;
    const double s = std::sin(rad), c = std::cos(rad);
    const double d = 1.0 + s * s;
    return {static_cast<float>(r * c / d), static_cast<float>(r * s * c / d)};
}

void SwipeTutorial::LateUpdate() {
    if (engine::RectTransform* rect = hand.get()) rect->setAnchoredPosition(FigureEight(t, Radius));
    // No smoothed frame time in the engine: the plain frame delta (fixed headless) stands in.
    t += speed * engine::Time::deltaTime();
}

ENGINE_REGISTER_TYPE(SwipeTutorial)
