#pragma once
// A card that flies down to a spot, grows, and after a pause flies back (the level-progress
// bar's new stage card).
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

struct AnimConfiguration {
    engine::Vector2 desiredPosition{0, 0};
    float duration = 0.5f;   // seconds of each flight
    float scaleUpIndex = 2;  // uniform scale at the bottom
    float flyUpDelay = 1;    // seconds of real time before flying back
    static void Reflect(engine::TypeBuilder<AnimConfiguration>& t) {
        t.Field("desiredPosition", &AnimConfiguration::desiredPosition)
            .Field("duration", &AnimConfiguration::duration)
            .Field("scaleUpIndex", &AnimConfiguration::scaleUpIndex)
            .Field("flyUpDelay", &AnimConfiguration::flyUpDelay);
    }
};

class FlyDownAnimation : public engine::Component {
    ENGINE_COMPONENT(FlyDownAnimation)
public:
    engine::Ref<engine::RectTransform> rectTransform;  // its own when not set
    AnimConfiguration animConfiguration;

    void StartAnimation(std::function<void()> onFlewDown);
    void Start() override;
    static void Reflect(engine::TypeBuilder<FlyDownAnimation>& t);

private:
    engine::RectTransform* Rect();
    engine::Vector2 _originPosition{0, 0};
};
