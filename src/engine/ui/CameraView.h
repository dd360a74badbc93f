#pragma once
// A camera shown inside the UI: the camera's view fills this rect, drawn in the UI's order, so
// a popup can hold a live 3-D preview and popups above it still cover it. A camera shown here
// is left out of the frame's own camera pass while the view is drawn.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Camera;

class CameraView : public Graphic {
    ENGINE_COMPONENT(CameraView)
public:
    Ref<Camera> camera;

    void SetCamera(Camera* c);
    void Populate(UIDrawContext& ctx) override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<CameraView>& t);
};

}  // namespace engine
