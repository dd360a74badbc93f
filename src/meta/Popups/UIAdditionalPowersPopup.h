#pragma once
// The offer, made before a round, of all three boosters at once: free the first time ever
// (the free use is spent on that first showing whatever the player does), for a rewarded
// video after that.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
}

class UIAdditionalPowersPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIAdditionalPowersPopup)
public:
    static constexpr const char* PopupName = "UIAdditionBuffPopup";

    static engine::Ref<UIAdditionalPowersPopup> Instance;
    // This showing is the free one.
    static bool isFree;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> rewardButton;  // claim by video
    engine::Ref<engine::Button> freeButton;    // claim free

    static void Show();
    // Hides it and clears Instance.
    static void Dismiss();

    // Either claim button: pay (or not) and grant, closing the popup at once.
    void Claim();
    void ClosePanel();
    void GetAdditionBuff();
    // GetPower of the timer, magnet and speed booster buttons, in that order.
    void CollectRewards();

    void Init() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIAdditionalPowersPopup>& t);
};
