#pragma once
// The falling blend of a model that can drop into the hole. Without clip playback the two
// animations are two poses (local rotations) of `model`, blended by `parmeter`.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

class HoleAnimator : public engine::Component {
    ENGINE_COMPONENT(HoleAnimator)
public:
    // Blend units per second of game time.
    static constexpr float animationSpeed = 3;
    // Below this world height the model counts as falling.
    static constexpr float fallHeight = -0.03f;

    engine::Ref<engine::Transform> model;  // its own transform unless set
    engine::Vector3 standEuler{0, 0, 0};   // degrees, local rotation of the standing pose
    engine::Vector3 fallEuler{70, 0, 0};   // degrees, local rotation of the falling pose
    bool falling = false;
    float parmeter = 0;  // 0 standing … 1 falling

    static void Reflect(engine::TypeBuilder<HoleAnimator>& t);

    void Start() override;
    void Update() override;

private:
    void ApplyPose();
};
