#pragma once
// The hole camera rig: HoleCameraController keeps the rig at its authored offset from the
// hole with a short smoothing; CameraZoomSpring backs the camera away as the hole grows
// (size 1.6 keeps the authored place, each further 1.6 of size adds 5 units).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/Springs/SpringUtils.h"

namespace engine {
class Transform;
}
class Hole;

class HoleCameraController : public engine::Component {
    ENGINE_COMPONENT(HoleCameraController)
public:
    engine::Ref<engine::Transform> mCameraTransform;  // own transform when unset
    engine::Ref<engine::Transform> target;
    float smoothTime = 0.1f;
    engine::Vector3 offset{0, 0, 0};
    engine::Vector3 velocity{0, 0, 0};

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<HoleCameraController>& t);
};

class CameraZoomSpring : public engine::Component {
    ENGINE_COMPONENT(CameraZoomSpring)
public:
    engine::Ref<engine::Transform> moveTarget;
    engine::Ref<::Hole> hole;  // the scene's hole when unset
    float frequency = 5;
    float damping = 0.5f;
    float hitPos = 0;
    float pos = 0;
    float vel = 0;
    float targetPos = 0;
    Tavo::tDampedSpringMotionParams td;

    static float TargetFor(float holeSize) { return (holeSize / 1.6f - 1.0f) * 5.0f; }
    void AddForce() { vel += hitPos; }
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<CameraZoomSpring>& t);
};
