/*
 * Opens and closes the skin shop and keeps the home UI, the banner and the signal listeners in
 * step with it. Show gets the instance, leaves only the currency part of the home UI, then raises
 * onOpen and onShow. Dismiss hides the popup, restores the home UI and raises onClose and onHide,
 * with Instance cleared between the two.
 */
#include "meta/Shop/UIShopPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/flow/GameController.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Shop/UIInventoryShop.h"
#include "services/BannerManager.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UIShopPopup> UIShopPopup::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] { UIShopPopup::Instance.reset(); });
    return true;
}();

// Null when there is no GameController, so callers test the result before use.
UIAnimationsController* HomeUI() {
    GameController* gc = GameController::Instance();
    return gc ? gc->UIAnimationsController.get() : nullptr;
}
}  // namespace

void UIShopPopup::Reflect(engine::TypeBuilder<UIShopPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UIShopPopup::closeButton)
        .Field("uiInventoryShop", &UIShopPopup::uiInventoryShop)
        .Field("onOpen", &UIShopPopup::onOpen)
        .Field("onClose", &UIShopPopup::onClose)
        .Method("ClosePanel", &UIShopPopup::ClosePanel);
}

void UIShopPopup::Show() {
    UIShopPopup& popup = Merrox::Framework::ShowPopup(Instance, PopupName);
    if (UIAnimationsController* home = HomeUI()) home->ShowOnlyCurrencyUI();
    popup.onOpen.Invoke();
    onShow.Invoke();
    BannerManager::Instance()->RequestBanner();
}

void UIShopPopup::Dismiss() {
    if (!Instance) return;
    // This local Ref still reaches the popup after Instance is cleared. Handlers of onClose find
    // Instance set, those of onHide find it empty.
    engine::Ref<UIShopPopup> popup = Instance;
    // At once: the shop has no hide animation.
    popup->gameObject()->SetActive(false);
    if (UIAnimationsController* home = HomeUI()) home->ShowHomeUI();
    popup->onClose.Invoke();
    Instance.reset();
    onHide.Invoke();
    BannerManager::Instance()->RequestBanner();
}

void UIShopPopup::ClosePanel() {
    Dismiss();
}

void UIShopPopup::Init() {
    BasePopup::Init();
    if (uiInventoryShop) uiInventoryShop->Init(this);
}

void UIShopPopup::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
}

void UIShopPopup::RemoveListener() {
    BasePopup::RemoveListener();
    // Clears the whole listener list of the button, including anything added to it elsewhere.
    if (closeButton) closeButton->onClick.RemoveAllListeners();
}

ENGINE_REGISTER_TYPE(UIShopPopup)
