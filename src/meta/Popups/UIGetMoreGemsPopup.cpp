/*
 * Offers gems for a rewarded video and leaves the popup open until they have been paid out. Init
 * writes the amount, GetMoreGems starts the video, its reward callback calls Collect, and Collect
 * passes Dismiss on to the gem effect as its callback. Label and payout each read the amount from
 * DataManager, so they agree as long as that value stays the same while the popup is open.
 */
#include "meta/Popups/UIGetMoreGemsPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/RewardButtonDisable.h"
#include "services/Ads.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UIGetMoreGemsPopup> UIGetMoreGemsPopup::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] { UIGetMoreGemsPopup::Instance.reset(); });
    return true;
}();
}  // namespace

void UIGetMoreGemsPopup::Reflect(engine::TypeBuilder<UIGetMoreGemsPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UIGetMoreGemsPopup::closeButton)
        .Field("rewardButton", &UIGetMoreGemsPopup::rewardButton)
        .Field("moreGemAmountText", &UIGetMoreGemsPopup::moreGemAmountText)
        .Field("disableRewardButton", &UIGetMoreGemsPopup::disableRewardButton)
        .Method("GetMoreGems", &UIGetMoreGemsPopup::GetMoreGems)
        .Method("ClosePanel", &UIGetMoreGemsPopup::ClosePanel);
}

void UIGetMoreGemsPopup::Show() {
    Merrox::Framework::ShowPopup(Instance, PopupName);
}

void UIGetMoreGemsPopup::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
}

void UIGetMoreGemsPopup::Init() {
    BasePopup::Init();
    // An amount of 50 reads "+50".
    if (moreGemAmountText)
        moreGemAmountText->text = "+" + std::to_string(DataManager::Instance()->MoreGemAmount());
}

void UIGetMoreGemsPopup::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (rewardButton) rewardButton->onClick.AddListener([this] { GetMoreGems(); });
}

void UIGetMoreGemsPopup::RemoveListener() {
    BasePopup::RemoveListener();
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (rewardButton) rewardButton->onClick.RemoveAllListeners();
}

void UIGetMoreGemsPopup::GetMoreGems() {
    // The reward comes back through a callback, so self is tested there before Collect touches the
    // popup's fields.
    engine::Ref<UIGetMoreGemsPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (self) self->Collect();
        },
        "add_gem");
}

void UIGetMoreGemsPopup::Collect() {
    if (disableRewardButton) disableRewardButton->Disable();
    // Dismiss is static and works through Instance, so this callback needs no captured popup.
    MetaHooks::AddGemWithEffect(DataManager::Instance()->MoreGemAmount(), [] { Dismiss(); });
}

void UIGetMoreGemsPopup::ClosePanel() {
    Dismiss();
}

ENGINE_REGISTER_TYPE(UIGetMoreGemsPopup)
