/*
 * Sets a shader value to 1 for hitWait seconds, then to 0; a new hit cancels the pending reset, so
 * the flash restarts.
 */
#include "game/battle/feedback/UnitHitEffect.h"

ENGINE_REGISTER_TYPE(UnitHitEffect)

void UnitHitEffect::Awake() {
    meshRenderer_.Collect(gameObject());
}

void UnitHitEffect::HitEffect() {
    StopCoroutine(hitRoutine_);
    hitRoutine_ = StartCoroutine(Flash());
}

void UnitHitEffect::Set(float v) {
    intensity_ = v;
    meshRenderer_.SetFloat("_HitIntensity", v);
}

engine::Routine UnitHitEffect::Flash() {
    Set(1);
    co_await engine::Wait(hitWait);
    Set(0);
}
