#pragma once
// The skin shop: every catalogue skin in three tabs, bought with coins or gems and equipped
// on the hole. Closing deactivates it at once, with no hide animation.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/data/GameSignal.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
}
class UIInventoryShop;

class UIShopPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIShopPopup)
public:
    static constexpr const char* PopupName = "UIShopPopup";

    static inline GameSignal onShow;  // the hole preview listens
    static inline GameSignal onHide;
    static engine::Ref<UIShopPopup> Instance;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<UIInventoryShop> uiInventoryShop;
    engine::BoundEvent onOpen, onClose;

    static void Show();
    static void Dismiss();
    void ClosePanel();
    void Init() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIShopPopup>& t);
};
