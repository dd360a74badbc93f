#pragma once
// Opened by the skin shop when a purchase is short of coins: a rewarded video gives
// DataManager.moreGoldAmount coins through the fly-in, and the popup closes once they landed.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class UIGetMoreGoldPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIGetMoreGoldPopup)
public:
    static constexpr const char* PopupName = "UIGetMoreGoldPopup";

    static engine::Ref<UIGetMoreGoldPopup> Instance;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Text> moreGemAmountText;  // the amount offered

    // Shows the offer with its video button interactable again.
    static void Show();
    // Hides it and clears Instance.
    static void Dismiss();

    void GetMoreGold();
    // The reward: the video button stops answering and the coins fly in.
    void Collect();
    void ClosePanel();

    void Init() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIGetMoreGoldPopup>& t);
};
