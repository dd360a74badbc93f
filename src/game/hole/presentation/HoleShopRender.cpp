/*
 * Switches a preview hole and its camera on and off with the shop popup, and dresses that hole in
 * the skin the player selects. Three static signals drive it: the popup's show and hide, and an
 * item's selection. The handlers capture this, so each one added in OnEnable is removed by its
 * token in OnDisable.
 */
#include "game/hole/presentation/HoleShopRender.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/CameraView.h"
#include "game/data/Profile.h"
#include "game/hole/presentation/HoleSkin.h"
#include "meta/Shop/UIShopItem.h"
#include "meta/Shop/UIShopPopup.h"

ENGINE_REGISTER_TYPE(HoleShopRender)

void HoleShopRender::Reflect(engine::TypeBuilder<HoleShopRender>& t) {
    t.Field("shopCamera", &HoleShopRender::shopCamera).Field("holeManager", &HoleShopRender::holeManager);
}

void HoleShopRender::Start() {
    SetPreview(false);
}

void HoleShopRender::OnEnable() {
    showToken_ = UIShopPopup::onShow.Add([this] {
        SetPreview(true);
        // Each opening starts again from the profile's current skin, whatever was selected before.
        if (HoleSkinManager* m = holeManager.get()) m->SetSkin(Profile::Instance().CurrentSkin());
    });
    hideToken_ = UIShopPopup::onHide.Add([this] { SetPreview(false); });
    selectToken_ = UIShopItem::OnSelected.Add([this](SkinType type) {
        if (HoleSkinManager* m = holeManager.get()) m->SetSkin(type);
    });
}

void HoleShopRender::OnDisable() {
    UIShopPopup::onShow.Remove(showToken_);
    UIShopPopup::onHide.Remove(hideToken_);
    UIShopItem::OnSelected.Remove(selectToken_);
}

void HoleShopRender::SetPreview(bool on) {
    // Records the request even when the camera or manager is unset, since both are optional.
    showing_ = on;
    if (engine::Camera* cam = shopCamera.get()) cam->gameObject()->SetActive(on);
    if (HoleSkinManager* m = holeManager.get()) m->gameObject()->SetActive(on);
    // The popup's frame shows the preview camera, in the popup's place among the UI.
    if (on && UIShopPopup::Instance)
        if (auto* view = UIShopPopup::Instance->gameObject()->GetComponentInChildren<engine::CameraView>(true))
            view->SetCamera(shopCamera.get());
}
