/*
 * Moves the camera in two independent ways, both in LateUpdate, after the frame's ordinary
 * updates. HoleCameraController smooths a transform towards its target's position minus a fixed
 * offset, while CameraZoomSpring turns the hole's size into a distance and springs another
 * transform's local z towards it. Both carry their velocity from frame to frame.
 */
#include "game/hole/presentation/HoleCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"

ENGINE_REGISTER_TYPE(HoleCameraController)
ENGINE_REGISTER_TYPE(CameraZoomSpring)

void HoleCameraController::Reflect(engine::TypeBuilder<HoleCameraController>& t) {
    t.Field("mCameraTransform", &HoleCameraController::mCameraTransform)
        .Field("target", &HoleCameraController::target)
        .Field("smoothTime", &HoleCameraController::smoothTime);
}

void HoleCameraController::Awake() {
    if (!mCameraTransform) mCameraTransform = transform();
    // Points from camera to target: a target at the origin and a camera at (0, 10, -8) give (0,
    // -10, 8). Without a target here it is not measured, so one assigned later needs its offset
    // set too.
    if (target) offset = target->position() - mCameraTransform->position();
}

void HoleCameraController::LateUpdate() {
    engine::Transform* cam = mCameraTransform.get();
    engine::Transform* t = target.get();
    if (!cam || !t) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 goal = t->position() - offset;
    const engine::Vector3 p = cam->position();
    cam->setPosition(engine::Vector3(engine::Mathf::SmoothDamp(p.x, goal.x, velocity.x, smoothTime, dt),
                                     engine::Mathf::SmoothDamp(p.y, goal.y, velocity.y, smoothTime, dt),
                                     engine::Mathf::SmoothDamp(p.z, goal.z, velocity.z, smoothTime, dt)));
}

void CameraZoomSpring::Reflect(engine::TypeBuilder<CameraZoomSpring>& t) {
    t.Field("moveTarget", &CameraZoomSpring::moveTarget)
        .Field("hole", &CameraZoomSpring::hole)
        .Field("frequency", &CameraZoomSpring::frequency)
        .Field("damping", &CameraZoomSpring::damping)
        .Field("hitPos", &CameraZoomSpring::hitPos)
        .Method("AddForce", &CameraZoomSpring::AddForce);
}

void CameraZoomSpring::LateUpdate() {
    // Tried again each frame until the controller has a hole to give.
    if (!hole) {
        if (GameController* gc = GameController::Instance()) hole = gc->Hole;
    }
    const ::Hole* h = hole.get();
    engine::Transform* target = moveTarget.get();
    if (!h || !target) return;
    // Size 4.8 gives (3 - 1) * 5 = 10, so the transform settles at local z -10.
    targetPos = TargetFor(h->CurrentSize());
    // The coefficients depend on the frame time, so they are renewed before each step.
    Tavo::SpringUtils::CalcDampedSpringMotionParams(td, engine::Time::deltaTime(), frequency, damping);
    Tavo::SpringUtils::UpdateDampedSpringMotion(pos, vel, targetPos, td);
    target->setLocalPosition(engine::Vector3(0, 0, -pos));
}
