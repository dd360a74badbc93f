/*
 * Draws one slot of the wheel and answers what it pays. Init binds the slot to its wheel and to a
 * configured entry, and LoadItem picks the matching icons. A skin slot goes on to UpdateUI, which
 * draws an unowned skin or, failing that, borrows a currency piece from the wheel. The
 * substituted_ flag then decides what Prize returns and whether Update still swaps the skin
 * images.
 */
#include "meta/Wheel/UILotteryPiece.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "meta/Wheel/LotteryWheel.h"

void UILotteryPiece::Reflect(engine::TypeBuilder<UILotteryPiece>& t) {
    t.Field("skinRewardImage", &UILotteryPiece::skinRewardImage)
        .Field("lowOrderSkinRewardImage", &UILotteryPiece::lowOrderSkinRewardImage)
        .Field("skinRewardFx", &UILotteryPiece::skinRewardFx)
        .Field("rewardAmountText", &UILotteryPiece::rewardAmountText)
        .Field("skinGroup", &UILotteryPiece::skinGroup)
        .Field("goldGroup", &UILotteryPiece::goldGroup)
        .Field("gemGroup", &UILotteryPiece::gemGroup)
        .Field("gemleveIcons", &UILotteryPiece::gemleveIcons)
        .Field("goldLevelIcons", &UILotteryPiece::goldLevelIcons);
}

void UILotteryPiece::Init(LotteryWheel* wheel, LotteryPiece* piece) {
    _lotteryWheel = wheel;
    LoadItem(piece);
}

namespace {
void ShowOnly(std::vector<engine::Ref<engine::GameObject>>& icons, int level) {
    // An empty list would give the clamp below an upper bound under its lower one, which is
    // undefined.
    if (icons.empty()) return;
    // Levels count from 1: with three icons, level 1 shows the first, level 0 also the first, and
    // level 5 the last.
    const int shown = std::clamp(level - 1, 0, static_cast<int>(icons.size()) - 1);
    for (int i = 0; i < static_cast<int>(icons.size()); ++i)
        if (icons[i]) icons[i]->SetActive(i == shown);
}
}  // namespace

void UILotteryPiece::SetGemLevelIcon(int level) {
    ShowOnly(gemleveIcons, level);
}
void UILotteryPiece::SetGoldLevelIcon(int level) {
    ShowOnly(goldLevelIcons, level);
}

void UILotteryPiece::ShowGroups(LotteryRewardType type, int amount) {
    if (rewardAmountText) {
        rewardAmountText->text = std::to_string(amount);
        rewardAmountText->gameObject()->SetActive(type != LotteryRewardType::HoleSkin);
    }
    if (skinGroup) skinGroup->SetActive(type == LotteryRewardType::HoleSkin);
    if (goldGroup) goldGroup->SetActive(type == LotteryRewardType::Gold);
    if (gemGroup) gemGroup->SetActive(type == LotteryRewardType::Gem);
}

void UILotteryPiece::LoadItem(LotteryPiece* piece) {
    _lotteryPiece = piece;
    // This keeps the configured type even while a currency piece stands in, so the popup still
    // finds the slot as a skin slot and can redraw it.
    rewardType = piece->rewardType;
    substituted_ = false;
    ShowGroups(rewardType, piece->amount);
    if (rewardType == LotteryRewardType::HoleSkin) {
        UpdateUI();
    } else {
        SetGemLevelIcon(piece->iconLevel);
        SetGoldLevelIcon(piece->iconLevel);
    }
}

void UILotteryPiece::UpdateUI() {
    if (!_lotteryPiece || _lotteryPiece->rewardType != LotteryRewardType::HoleSkin) return;
    // Starts as null, so a search that sets nothing falls through to the currency branch.
    const HoleSkinData* skin = nullptr;
    DataManager::Instance()->holeSkinDataList->GetRandomNotOwnerSkin(skin);
    if (skin) {
        substituted_ = false;
        ShowGroups(LotteryRewardType::HoleSkin, 0);
        if (skinRewardImage) skinRewardImage->SetSprite(skin->skinSprite);
        // A skin without an outline sprite uses its normal sprite here as well.
        if (lowOrderSkinRewardImage) lowOrderSkinRewardImage->SetSprite(skin->skinBlackOutline.empty() ? skin->skinSprite : skin->skinBlackOutline);
        holeSkinType = skin->skinType;
        // Written into the configured entry that the wheel shares, because Prize copies that entry
        // and must name the skin on show.
        _lotteryPiece->SkinType = skin->skinType;
        engine::Debug::Log("New hole skin reward: " + engine::EnumName(skin->skinType));
        return;
    }
    engine::Debug::Log("Skin data is null! Generate currency reward instead...");
    // The substitute is kept in the slot and the configured entry stays a skin, so a later
    // UpdateUI can offer a skin again.
    substitute_ = _lotteryWheel ? _lotteryWheel->GetCurrencyPiece() : LotteryPiece{};
    substituted_ = true;
    ShowGroups(substitute_.rewardType, substitute_.amount);
    SetGemLevelIcon(substitute_.iconLevel);
    SetGoldLevelIcon(substitute_.iconLevel);
}

LotteryPiece UILotteryPiece::Prize() const {
    if (substituted_) return substitute_;
    return _lotteryPiece ? *_lotteryPiece : LotteryPiece{};
}

// Becomes true once the skin on show has been won. A substituted slot shows no skin and so never
// counts.
bool UILotteryPiece::ShowsOwnedSkin() const {
    return !substituted_ && rewardType == LotteryRewardType::HoleSkin && Profile::Instance().IsOwnerSkin(holeSkinType);
}

void UILotteryPiece::Update() {
    // A skin piece shows its effect and full icon only while the wheel stands still.
    if (rewardType != LotteryRewardType::HoleSkin || substituted_) return;
    // A piece without a wheel counts as standing still.
    const bool still = !_lotteryWheel || !_lotteryWheel->IsSpinning();
    if (skinRewardFx) skinRewardFx->SetActive(still);
    if (skinRewardImage) skinRewardImage->gameObject()->SetActive(still);
    if (lowOrderSkinRewardImage) lowOrderSkinRewardImage->gameObject()->SetActive(!still);
}

ENGINE_REGISTER_TYPE(UILotteryPiece)
