#pragma once
// The gameplay scene's camera switch: every virtual camera carries a GameCamera with its id,
// and the manager keeps exactly the cameras of one id live (the brain blends to them).
#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/VirtualCamera.h"

ENGINE_ENUM(CameraID, Hole = 0, FarBattle = 1, Battle = 2)

class GameCamera : public engine::Component {
    ENGINE_COMPONENT(GameCamera)
public:
    CameraID id = CameraID::Hole;
    CameraID ID() const { return id; }
    // How the view arrives at this camera when the manager switches to it; without it the
    // brain's own default blend.
    bool customBlendIn = false;
    engine::CameraBlendDefinition blendIn;

    static void Reflect(engine::TypeBuilder<GameCamera>& t);
};

class CameraManager : public engine::Component {
    ENGINE_COMPONENT(CameraManager)
public:
    std::vector<engine::Ref<GameCamera>> cameras;
    engine::Ref<engine::CameraBrain> brain;  // takes the arriving camera's blend
    CameraID startCamera = CameraID::Hole;
    CameraID currentCamera = CameraID::Hole;
    CameraID lastActiveCamera = CameraID::Hole;

    // Activates exactly the cameras with this id and deactivates the rest; the old current
    // id becomes the last one. An id no camera has leaves every camera off and the current
    // id as it was.
    void ActiveCamera(CameraID id);
    void BackToLastCamera();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<CameraManager>& t);

private:
    engine::CameraBlendDefinition brainBlend;  // the brain's own, for cameras without one
};
