#pragma once
// The steering hint's hand, tracing a figure of eight (a lemniscate of Bernoulli) about its
// anchor: x = R cos t / (1 + sin² t), y = R sin t cos t / (1 + sin² t).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

class SwipeTutorial : public engine::Component {
    ENGINE_COMPONENT(SwipeTutorial)
public:
    float t = 0;         // degrees along the curve
    float Radius = 200;  // canvas units: half the figure's width
    engine::Ref<engine::RectTransform> hand;
    float speed = 10;  // degrees per second

    // The hand's anchored position at angle t (degrees) on a figure of radius r.
    static engine::Vector2 FigureEight(float tDegrees, float r);

    static void Reflect(engine::TypeBuilder<SwipeTutorial>& t);
    // Places the hand, then moves t on: after every frame.
    void LateUpdate() override;
};
