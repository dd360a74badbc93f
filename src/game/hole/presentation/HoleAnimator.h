#pragma once
// The falling blend of a model that can drop into the hole: its player's "Fall" clip on the
// overlay layer, mixed in by `parmeter` as the model sinks below the ground and out again.
#include <string>

#include "engine/anim/AnimationPlayer.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class HoleAnimator : public engine::Component {
    ENGINE_COMPONENT(HoleAnimator)
public:
    // Blend units per second of game time.
    static constexpr float animationSpeed = 3;
    // Below this world height the model counts as falling.
    static constexpr float fallHeight = -0.03f;
    static constexpr int fallLayer = 1;

    engine::Ref<engine::AnimationPlayer> model;  // the model's player (none: nothing to blend)
    std::string fallClip = "Fall";
    bool falling = false;
    float parmeter = 0;  // 0 standing … 1 falling

    static void Reflect(engine::TypeBuilder<HoleAnimator>& t);

    void Start() override;
    void Update() override;
};
