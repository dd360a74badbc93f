/*
 * Fills one shop entry from a HoleSkinData and the profile, and carries out its purchase. Init
 * must run before a press, since OnPurchase and OnSelect work from the skinData, _price and
 * skinType it copies. A purchase pays, adds the skin to the profile, then goes through
 * OnUnlockSkin, which equips and saves, and ends in OnSelect, which raises the static OnSelected
 * signal that all items share.
 */
#include "meta/Shop/UIShopItem.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "meta/Popups/UIGetMoreGemsPopup.h"
#include "meta/Popups/UIGetMoreGoldPopup.h"

void UIShopItem::Reflect(engine::TypeBuilder<UIShopItem>& t) {
    t.Field("scaleGroup", &UIShopItem::scaleGroup)
        .Field("skinImage", &UIShopItem::skinImage)
        .Field("selectBorder", &UIShopItem::selectBorder)
        .Field("selectButton", &UIShopItem::selectButton)
        .Field("purchaseButton", &UIShopItem::purchaseButton)
        .Field("priceText", &UIShopItem::priceText)
        .Field("symbolGem", &UIShopItem::symbolGem)
        .Field("symbolCoin", &UIShopItem::symbolCoin)
        .Method("OnSelect", &UIShopItem::OnSelect)
        .Method("OnPurchase", &UIShopItem::OnPurchase);
}

void UIShopItem::Awake() {
    // The listeners are not removed here, so without this guard a second Awake would make one
    // press run its handler twice.
    if (hooked_) return;
    hooked_ = true;
    if (selectButton) selectButton->onClick.AddListener([this] { OnSelect(); });
    if (purchaseButton) purchaseButton->onClick.AddListener([this] { OnPurchase(); });
}

void UIShopItem::Init(const HoleSkinData& data) {
    skinData = data;
    skinType = data.skinType;
    category = data.skinCategory;
    _price = data.priceAmount;
    const bool gem = data.currencyType == CurrencyType::Gem;
    if (symbolGem) symbolGem->SetActive(gem);
    if (symbolCoin) symbolCoin->SetActive(!gem);
    if (skinImage) {
        skinImage->SetSprite(data.skinSprite);
        skinImage->SetNativeSize();
    }
    Profile& profile = Profile::Instance();
    isOwner = profile.IsOwnerSkin(skinType);
    if (purchaseButton) purchaseButton->gameObject()->SetActive(!isOwner);
    if (!isOwner && priceText) priceText->text = std::to_string(_price);
    SetBorder(skinType == profile.CurrentSkin());
}

void UIShopItem::SetBorder(bool on) {
    if (selectBorder) selectBorder->SetActive(on);
}

void UIShopItem::OnSelect() {
    SetBorder(true);
    OnSelected.Invoke(skinType);
}

void UIShopItem::OnPurchase() {
    Profile& profile = Profile::Instance();
    const bool gem = skinData.currencyType == CurrencyType::Gem;
    const int balance = gem ? profile.GemAmount() : profile.CoinAmount();
    AudioManager* audio = AudioManager::Instance();
    // A balance equal to the price is enough: 100 coins buy a skin at 100 and leave 0, while 99
    // opens the popup and returns before any change.
    if (balance < _price) {
        if (audio) audio->PlayButtonClickSfx();
        if (gem)
            UIGetMoreGemsPopup::Show();
        else
            UIGetMoreGoldPopup::Show();
        return;
    }
    if (gem)
        profile.SetGemAmount(balance - _price);
    else
        profile.SetCoinAmount(balance - _price);
    isOwner = true;
    if (selectButton) selectButton->interactable = true;
    if (purchaseButton) {
        // The callbacks hold a Ref and test it, because the tween ends 0.25 s later and the price
        // tag may be gone by then.
        engine::Ref<engine::GameObject> tag(purchaseButton->gameObject());
        engine::DOScale(purchaseButton->transform(), 0, 0.25f).OnComplete([tag] {
            if (tag) tag->SetActive(false);
        });
    }
    engine::Transform* turned = scaleGroup ? scaleGroup.get() : transform();
    engine::Ref<engine::GameObject> tag(purchaseButton ? purchaseButton->gameObject() : nullptr);
    // A full turn added to the current rotation, so the item ends up facing as it began.
    engine::DOLocalRotate(turned, engine::Vector3(0, 360, 0), 0.25f, engine::RotateMode::LocalAxisAdd).OnComplete([tag] {
        if (tag) tag->SetActive(false);
    });
    profile.AddHoleSkin(skinType);
    if (audio) audio->PlayItemPurchaseSfx();
    SetBorder(true);
    OnUnlockSkin();
}

void UIShopItem::OnUnlockSkin() {
    Profile& profile = Profile::Instance();
    // The skin is equipped before OnSelect raises the signal, so listeners that read the profile
    // find the new current skin.
    profile.SetCurrentSkin(skinType);
    profile.RequestSave();
    OnSelect();
}

ENGINE_REGISTER_TYPE(UIShopItem)
