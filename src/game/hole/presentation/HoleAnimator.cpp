/*
 * Blends a falling clip into a model's animation according to its height. Start plays the clip on
 * the overlay layer once; after that Update only moves the layer's weight.
 */
#include "game/hole/presentation/HoleAnimator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_TYPE(HoleAnimator)

void HoleAnimator::Reflect(engine::TypeBuilder<HoleAnimator>& t) {
    t.Field("model", &HoleAnimator::model)
        .Field("fallClip", &HoleAnimator::fallClip)
        .Field("falling", &HoleAnimator::falling)
        .Field("parmeter", &HoleAnimator::parmeter);
}

void HoleAnimator::Start() {
    if (engine::AnimationPlayer* p = model.get()) {
        p->Play(fallClip, fallLayer);
        // Update passes the weight on only when it changes, so the starting value has to be set
        // here.
        p->SetLayerWeight(fallLayer, parmeter);
    }
}

void HoleAnimator::Update() {
    falling = transform()->position().y < fallHeight;
    const float step = animationSpeed * engine::Time::deltaTime();
    const float goal = falling ? 1.0f : 0.0f;
    const float before = parmeter;
    // The clamp stops the weight at its goal: at 3 units per second a full blend takes a third of
    // a second.
    parmeter = parmeter < goal ? std::min(goal, parmeter + step) : std::max(goal, parmeter - step);
    // A resting model leaves its player alone (no per-frame work for a crowd).
    if (parmeter != before)
        if (engine::AnimationPlayer* p = model.get()) p->SetLayerWeight(fallLayer, parmeter);
}
