/*
 * Puts a camera's view into the UI's draw list at this rect, and uses the camera's drawnByUI flag
 * to record that the UI is drawing it.
 */
#include "engine/ui/CameraView.h"

#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void CameraView::Reflect(TypeBuilder<CameraView>& t) {
    t.Inherit<Graphic>().Field("camera", &CameraView::camera);
}

void CameraView::SetCamera(Camera* c) {
    // Releases the outgoing camera; the new one is flagged when Populate next runs with it active.
    if (camera && camera.get() != c) camera->drawnByUI = false;
    camera = Ref<Camera>(c);
}

void CameraView::Populate(UIDrawContext& ctx) {
    Camera* cam = camera.get();
    if (!cam || !cam->isActiveAndEnabled()) return;
    cam->drawnByUI = true;
    const Rect r = rectTransform()->rect();
    ctx.AddCamera(cam, {r.xMin(), r.yMin()}, {r.xMax(), r.yMax()});
}

void CameraView::OnDisable() {
    Graphic::OnDisable();
    if (camera) camera->drawnByUI = false;
}

ENGINE_REGISTER_TYPE(CameraView)

}  // namespace engine
