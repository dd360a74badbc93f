#pragma once
// The shop's hole preview: a second hole with its own camera, on only while the skin shop
// shows, wearing the skin the player picks there.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}
class HoleSkinManager;

class HoleShopRender : public engine::Component {
    ENGINE_COMPONENT(HoleShopRender)
public:
    engine::Ref<engine::Camera> shopCamera;
    engine::Ref<HoleSkinManager> holeManager;

    bool IsShowing() const { return showing_; }
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<HoleShopRender>& t);

private:
    void SetPreview(bool on);
    int showToken_ = 0, hideToken_ = 0, selectToken_ = 0;
    bool showing_ = false;
};
