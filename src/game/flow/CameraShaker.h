#pragma once
// The battle's camera shake: drives the noise of one virtual camera at the asked amplitude
// for the asked time, then stills it at once. A new shake replaces the running one.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class VirtualCamera;
}

class CameraShaker : public engine::Component {
    ENGINE_COMPONENT(CameraShaker)
public:
    // The scene's shaker, or null (callers then skip the shake).
    static CameraShaker* Instance() { return instance_.get(); }

    engine::Ref<engine::VirtualCamera> virtualCamera;  // whose noise the shake drives
    float _shakeTimer = 0;                             // seconds of game time left of the current shake
    float _time = 0;                                   // seconds the last shake asked for

    void ShakeCamera(float intensity, float time);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<CameraShaker>& t);

private:
    void SetAmplitude(float amplitude);
    static inline engine::Ref<CameraShaker> instance_;
};
