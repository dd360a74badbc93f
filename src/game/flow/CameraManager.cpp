/*
 * Switches cameras by turning their objects on and off and lending the brain the arriving camera's
 * blend. Awake saves the brain's own blend first, and each switch remembers one earlier id to go
 * back to.
 */
#include "game/flow/CameraManager.h"

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(GameCamera)
ENGINE_REGISTER_TYPE(CameraManager)

void GameCamera::Reflect(engine::TypeBuilder<GameCamera>& t) {
    t.Field("id", &GameCamera::id)
        .Field("customBlendIn", &GameCamera::customBlendIn)
        .Field("blendIn", &GameCamera::blendIn);
}

void CameraManager::Reflect(engine::TypeBuilder<CameraManager>& t) {
    t.Field("cameras", &CameraManager::cameras)
        .Field("brain", &CameraManager::brain)
        .Field("startCamera", &CameraManager::startCamera)
        .Field("currentCamera", &CameraManager::currentCamera)
        .Field("lastActiveCamera", &CameraManager::lastActiveCamera)
        .Method("ActiveCamera", &CameraManager::ActiveCamera)
        .Method("BackToLastCamera", &CameraManager::BackToLastCamera);
}

void CameraManager::Awake() {
    // Saved before the first switch, which overwrites defaultBlend.
    if (brain) brainBlend = brain->defaultBlend;
    ActiveCamera(startCamera);
    // The call above recorded the id set before the start; this makes going back before any switch
    // stay where it is.
    lastActiveCamera = currentCamera;
}

void CameraManager::ActiveCamera(CameraID id) {
    lastActiveCamera = currentCamera;
    bool matched = false;
    for (const auto& ref : cameras) {
        GameCamera* camera = ref.get();
        if (!camera) continue;
        const bool on = camera->ID() == id;
        camera->gameObject()->SetActive(on);
        // The brain reads its blend when it next sees the live camera change, this frame.
        if (on && brain) brain->defaultBlend = camera->customBlendIn ? camera->blendIn : brainBlend;
        matched = matched || on;
    }
    if (matched) currentCamera = id;
}

void CameraManager::BackToLastCamera() {
    // Two calls in a row swap: after Hole then Battle, the first returns to Hole, the second to
    // Battle.
    ActiveCamera(lastActiveCamera);
}
