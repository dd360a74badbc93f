#include "game/flow/CameraManager.h"

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(GameCamera)
ENGINE_REGISTER_TYPE(CameraManager)

void GameCamera::Reflect(engine::TypeBuilder<GameCamera>& t) {
    t.Field("id", &GameCamera::id);
}

void CameraManager::Reflect(engine::TypeBuilder<CameraManager>& t) {
    t.Field("cameras", &CameraManager::cameras)
        .Field("startCamera", &CameraManager::startCamera)
        .Field("currentCamera", &CameraManager::currentCamera)
        .Field("lastActiveCamera", &CameraManager::lastActiveCamera)
        .Method("ActiveCamera", &CameraManager::ActiveCamera)
        .Method("BackToLastCamera", &CameraManager::BackToLastCamera);
}

void CameraManager::Awake() {
    ActiveCamera(startCamera);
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
        matched = matched || on;
    }
    if (matched) currentCamera = id;
}

void CameraManager::BackToLastCamera() {
    ActiveCamera(lastActiveCamera);
}
