#pragma once
// A short white flash of a model when its unit is hit, through per-renderer property blocks
// (the model's materials stay shared). Bound in content, e.g. to the unit's onHit.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/battle/animation/ModelRenderers.h"

class UnitHitEffect : public engine::Component {
    ENGINE_COMPONENT(UnitHitEffect)
public:
    static constexpr float hitWait = 0.01f;  // seconds lit

    // Restarts a running flash.
    void HitEffect();
    float intensity() const { return intensity_; }

    static void Reflect(engine::TypeBuilder<UnitHitEffect>& t) {
        t.Method("HitEffect", &UnitHitEffect::HitEffect);
    }
    void Awake() override;

private:
    engine::Routine Flash();
    void Set(float v);
    ModelRenderers meshRenderer_;  // this object's renderers and those below it
    engine::Coroutine hitRoutine_;
    float intensity_ = 0;
};
