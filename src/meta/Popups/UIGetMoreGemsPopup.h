#pragma once
// Opened by the skin shop when a purchase is short of gems: a rewarded video gives
// DataManager.moreGemAmount gems through the fly-in, and the popup closes once they landed.
// The used video button is greyed, not switched off.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class RewardButtonDisable;

class UIGetMoreGemsPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIGetMoreGemsPopup)
public:
    static constexpr const char* PopupName = "UIGetMoreGemsPopup";

    static engine::Ref<UIGetMoreGemsPopup> Instance;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Text> moreGemAmountText;  // the amount offered
    engine::Ref<RewardButtonDisable> disableRewardButton;

    static void Show();
    // Hides it and clears Instance.
    static void Dismiss();

    void GetMoreGems();
    // The reward: the video button is greyed and the gems fly in.
    void Collect();
    void ClosePanel();

    void Init() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIGetMoreGemsPopup>& t);
};
