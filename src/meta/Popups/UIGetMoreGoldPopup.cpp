/*
 * Trades a rewarded video for coins, using the video button's interactable flag to mark the offer
 * as used. Show raises the flag, GetMoreGold starts the video, and the reward callback calls
 * Collect, which lowers the flag before the coins fly. Dismiss is handed to the coin effect as its
 * callback, so the popup stays up during the payout.
 */
#include "meta/Popups/UIGetMoreGoldPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "meta/Popups/MetaHooks.h"
#include "services/Ads.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UIGetMoreGoldPopup> UIGetMoreGoldPopup::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] { UIGetMoreGoldPopup::Instance.reset(); });
    return true;
}();
}  // namespace

void UIGetMoreGoldPopup::Reflect(engine::TypeBuilder<UIGetMoreGoldPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UIGetMoreGoldPopup::closeButton)
        .Field("rewardButton", &UIGetMoreGoldPopup::rewardButton)
        .Field("moreGemAmountText", &UIGetMoreGoldPopup::moreGemAmountText)
        .Method("GetMoreGold", &UIGetMoreGoldPopup::GetMoreGold)
        .Method("ClosePanel", &UIGetMoreGoldPopup::ClosePanel);
}

void UIGetMoreGoldPopup::Show() {
    UIGetMoreGoldPopup& popup = Merrox::Framework::ShowPopup(Instance, PopupName);
    // Collect leaves the flag false, so a popup object that is shown again would keep a dead video
    // button without this line.
    if (popup.rewardButton) popup.rewardButton->interactable = true;
}

void UIGetMoreGoldPopup::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
}

void UIGetMoreGoldPopup::Init() {
    BasePopup::Init();
    // Despite the field's name this shows the gold amount, the same value Collect pays out: 100
    // reads "+100".
    if (moreGemAmountText)
        moreGemAmountText->text = "+" + std::to_string(DataManager::Instance()->MoreGoldAmount());
}

void UIGetMoreGoldPopup::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (rewardButton) rewardButton->onClick.AddListener([this] { GetMoreGold(); });
}

void UIGetMoreGoldPopup::RemoveListener() {
    BasePopup::RemoveListener();
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (rewardButton) rewardButton->onClick.RemoveAllListeners();
}

void UIGetMoreGoldPopup::GetMoreGold() {
    // Collect changes the button through the popup, so the callback runs it only if self still
    // holds.
    engine::Ref<UIGetMoreGoldPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (self) self->Collect();
        },
        "add_gold");
}

void UIGetMoreGoldPopup::Collect() {
    if (rewardButton) rewardButton->interactable = false;
    MetaHooks::AddCoinWithEffect(DataManager::Instance()->MoreGoldAmount(), [] { Dismiss(); });
}

void UIGetMoreGoldPopup::ClosePanel() {
    Dismiss();
}

ENGINE_REGISTER_TYPE(UIGetMoreGoldPopup)
