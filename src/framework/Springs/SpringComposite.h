#pragma once
// One spring value (0..1 normalised between minPos and maxPos) driving any number of
// appliers. Becoming active snaps the appliers to t = 0; each frame steps the spring on game
// time and applies t to the appliers in order.
#include <vector>

#include "engine/content/Reflection.h"
#include "framework/Springs/ISpring.h"
#include "framework/Springs/SpringUtils.h"

namespace Tavo {

class SpringComposite : public engine::Component {
    ENGINE_COMPONENT(SpringComposite)
public:
    std::vector<engine::Ref<ISpring>> springs;
    tDampedSpringMotionParams td;
    float frequency = 5;  // radians per second
    float damping = 0.5f;
    float minPos = 0;
    float maxPos = 1;
    float targetPos = 0;  // always within [0, 1]
    float hitPos = 0;     // velocity added by Pulse
    float pos = 0;
    float vel = 0;

    void OnEnable() override;
    void Update() override;
    void Pulse() { vel += hitPos; }
    // Clamped to [0, 1].
    void SetTarget(float target);

    static void Reflect(engine::TypeBuilder<SpringComposite>& t) {
        t.Field("springs", &SpringComposite::springs)
            .Field("frequency", &SpringComposite::frequency)
            .Field("damping", &SpringComposite::damping)
            .Field("minPos", &SpringComposite::minPos)
            .Field("maxPos", &SpringComposite::maxPos)
            .Field("targetPos", &SpringComposite::targetPos)
            .Field("hitPos", &SpringComposite::hitPos)
            .Method("Pulse", &SpringComposite::Pulse)
            .Method("SetTarget", &SpringComposite::SetTarget);
    }

private:
    void Apply(float t);
};

}  // namespace Tavo
