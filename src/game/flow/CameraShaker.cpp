/*
 * Sets a camera's noise when a shake is asked for and counts down in Update until it is cleared.
 */
#include "game/flow/CameraShaker.h"

#include "engine/core/Time.h"
#include "engine/graphics/VirtualCamera.h"

ENGINE_REGISTER_TYPE(CameraShaker)

void CameraShaker::Reflect(engine::TypeBuilder<CameraShaker>& t) {
    t.Field("virtualCamera", &CameraShaker::virtualCamera);
}

void CameraShaker::Awake() {
    if (!instance_) instance_ = this;
}

void CameraShaker::OnDestroy() {
    // A second shaker never took the slot, so its end must not empty it.
    if (instance_.get() == this) instance_.reset();
}

void CameraShaker::Start() {
    SetAmplitude(0);
}

void CameraShaker::SetAmplitude(float amplitude) {
    if (engine::VirtualCamera* camera = virtualCamera.get()) camera->noiseAmplitude = amplitude;
}

void CameraShaker::ShakeCamera(float intensity, float time) {
    SetAmplitude(intensity);
    _shakeTimer = time;
    _time = time;
}

void CameraShaker::Update() {
    // At rest this leaves the amplitude alone; it is zeroed once, as the timer runs out.
    if (_shakeTimer <= 0) return;
    _shakeTimer -= engine::Time::deltaTime();
    if (_shakeTimer <= 0) SetAmplitude(0);
}
