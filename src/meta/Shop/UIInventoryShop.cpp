/*
 * Fills the skin shop with one item per catalogue skin and runs its tabs and buttons. The items
 * are built once by TryInit; each opening through Init refreshes them, goes to the first tab and
 * takes the worn skin as the selection. A tapped item arrives through the OnSelected signal and
 * sets selectedType, which the equip and buy buttons then act on. The profile decides which of
 * those buttons shows, so it must be changed before UpdateButtonState is called.
 */
#include "meta/Shop/UIInventoryShop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/presentation/HoleSkin.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Shop/UICategoryButton.h"
#include "meta/Shop/UIShopItem.h"
#include "services/BannerManager.h"
#include "services/Ads.h"

void UIInventoryShop::Reflect(engine::TypeBuilder<UIInventoryShop>& t) {
    t.Field("itemTemplate", &UIInventoryShop::itemTemplate)
        .Field("container", &UIInventoryShop::container)
        .Field("columns", &UIInventoryShop::columns)
        .Field("cellSize", &UIInventoryShop::cellSize)
        .Field("rewardAdButton", &UIInventoryShop::rewardAdButton)
        .Field("equipButton", &UIInventoryShop::equipButton)
        .Field("equipedButton", &UIInventoryShop::equipedButton)
        .Field("buyButton", &UIInventoryShop::buyButton)
        .Field("equideText", &UIInventoryShop::equideText)
        .Field("rewardBonusAmount", &UIInventoryShop::rewardBonusAmount)
        .Field("noobButton", &UIInventoryShop::noobButton)
        .Field("proButton", &UIInventoryShop::proButton)
        .Field("hackerButton", &UIInventoryShop::hackerButton)
        .Method("OnBuyButtonClick", &UIInventoryShop::OnBuyButtonClick)
        .Method("OnEquideButtonClick", &UIInventoryShop::OnEquideButtonClick)
        .Method("RewardAd", &UIInventoryShop::RewardAd);
}

void UIInventoryShop::Awake() {
    if (noobButton) noobButton->Init([this] { LoadNoobItems(); });
    if (proButton) proButton->Init([this] { LoadProItems(); });
    if (hackerButton) hackerButton->Init([this] { LoadMasterItems(); });
    if (rewardAdButton) {
        rewardAdButton->onClick.AddListener([this] { RewardAd(); });
        rewardAdButton->transform()->setLocalScale(engine::Vector3(0));
    }
    TryInit();
    if (equipButton) equipButton->onClick.AddListener([this] { OnEquideButtonClick(); });
    if (buyButton) buyButton->onClick.AddListener([this] { OnBuyButtonClick(); });
}

void UIInventoryShop::OnEnable() {
    // Subscribed only while enabled: the handler captures this, and OnDisable removes it by the
    // token kept here.
    selectedToken_ = UIShopItem::OnSelected.Add([this](SkinType type) { OnItemSelected(type); });
}

void UIInventoryShop::OnDisable() {
    UIShopItem::OnSelected.Remove(selectedToken_);
}

// Can be reached from Awake or from Init, whichever comes first; the flag keeps the second call
// from building every item twice.
void UIInventoryShop::TryInit() {
    if (isInited) return;
    isInited = true;
    const std::vector<HoleSkinData>& catalogue = DataManager::Instance()->holeSkinDataList->skinList;
    int perCategory[3] = {0, 0, 0};
    for (const HoleSkinData& data : catalogue) {
        UIShopItem* item = GenerateItem(data);
        if (!item) continue;
        // Cells in rows from the top of the container, per tab.
        const int k = perCategory[static_cast<int>(data.skinCategory) % 3]++;
        // At least one column, since the cell is found by dividing by this number.
        const int cols = std::max(1, columns);
        auto* rt = static_cast<engine::RectTransform*>(item->transform());
        const float width = cellSize.x * static_cast<float>(cols);
        // Centres the row on the container and goes downwards. With 3 columns and cells of 200 by
        // 200, k = 4 is column 1 of row 1: x = -300 + 200 * 1.5 = 0 and y = -200 * 1.5 = -300.
        rt->setAnchoredPosition({-width / 2 + cellSize.x * (static_cast<float>(k % cols) + 0.5f),
                                 -cellSize.y * (static_cast<float>(k / cols) + 0.5f)});
    }
    _rewardGemForAds = DataManager::Instance()->moreGemAmount;
    if (rewardBonusAmount) rewardBonusAmount->text = "+" + std::to_string(_rewardGemForAds);
}

// Returns null without a template or when the template has no UIShopItem. The copy is switched off
// right away and stays hidden until AnimationItemList shows its tab.
UIShopItem* UIInventoryShop::GenerateItem(const HoleSkinData& skinData) {
    if (!itemTemplate) return nullptr;
    engine::GameObject* go = itemTemplate.Instantiate(container ? static_cast<engine::Transform*>(container.get()) : transform());
    auto* item = go->GetComponent<UIShopItem>();
    go->SetActive(false);
    if (!item) return nullptr;
    item->Init(skinData);
    uiItemList.emplace_back(item);
    return item;
}

// Pairs items and catalogue entries by index, which holds because TryInit adds the items in
// catalogue order. Sorting uiItemList or the catalogue afterwards would give items the wrong skin.
void UIInventoryShop::UpdateData() {
    const std::vector<HoleSkinData>& catalogue = DataManager::Instance()->holeSkinDataList->skinList;
    for (size_t i = 0; i < uiItemList.size() && i < catalogue.size(); ++i)
        if (uiItemList[i]) uiItemList[i]->Init(catalogue[i]);
}

void UIInventoryShop::Init(UIShopPopup* popup) {
    _uiShopPopup = popup;
    TryInit();
    UpdateData();
    for (auto& item : uiItemList)
        if (item) item->gameObject()->SetActive(false);
    // Forced, because Noob may already be the current category and the call would then return
    // without showing an item.
    ChangeTab(SkinCategory::Noob, true);
    LoadCurrentSkin();
}

void UIInventoryShop::LoadCurrentSkin() {
    selectedType = Profile::Instance().CurrentSkin();
    UpdateButtonState(selectedType);
}

// Does nothing for the tab already open unless forced. A forced change is the one made on opening,
// and it asks for no banner.
void UIInventoryShop::ChangeTab(SkinCategory category, bool force) {
    if (category == _skinCategory && !force) return;
    _skinCategory = category;
    // Every tab is unselected first and the chosen one selected after the loop, otherwise its own
    // Unselect would undo the selection.
    for (UICategoryButton* b : {noobButton.get(), proButton.get(), hackerButton.get()})
        if (b) b->Unselect();
    UICategoryButton* chosen = category == SkinCategory::Noob  ? noobButton.get()
                               : category == SkinCategory::Pro ? proButton.get()
                                                               : hackerButton.get();
    if (chosen) chosen->Select();
    // A run for the previous tab would go on popping its items beside the new one.
    if (animationItemListRoutine.Running()) StopCoroutine(animationItemListRoutine);
    animationItemListRoutine = StartCoroutine(AnimationItemList(category));
    if (!force) BannerManager::Instance()->RequestBanner();
}

// Shows the items of one category and shrinks them all to nothing, then pops them up one after
// another, 0.25 seconds each, so 8 items take about 2 seconds.
engine::Routine UIInventoryShop::AnimationItemList(SkinCategory category) {
    ++tabRuns_;
    for (auto& item : uiItemList) {
        if (!item) continue;
        item->gameObject()->SetActive(item->category == category);
        if (item->scaleGroup) {
            // A pop left over from a stopped run would keep changing the scale after it is set to
            // 0.
            engine::Tweens::Kill(item->scaleGroup.get());
            item->scaleGroup->setLocalScale(engine::Vector3(0));
        }
    }
    // Goes by index because the loop waits inside: an index stays usable if the list grows
    // meanwhile.
    for (size_t i = 0; i < uiItemList.size(); ++i) {
        UIShopItem* item = uiItemList[i].get();
        if (!item || item->category != category || !item->scaleGroup) continue;
        engine::Tween pop = engine::DOScale(item->scaleGroup.get(), 1, 0.25f);
        co_await pop;
    }
}

// Only marks a choice; nothing is bought or worn until one of the buttons is pressed.
void UIInventoryShop::OnItemSelected(SkinType type) {
    selectedType = type;
    UpdateButtonState(type);
    SetBorder(type);
}

// A skin not owned shows the buy button. For an owned one either the equip button or the equiped
// one shows, never both. Returns whether the skin is the one worn.
bool UIInventoryShop::UpdateButtonState(SkinType type) {
    Profile& profile = Profile::Instance();
    const bool owned = profile.IsOwnerSkin(type);
    const bool equipped = type == profile.CurrentSkin();
    if (buyButton) buyButton->gameObject()->SetActive(!owned);
    if (equipButton) equipButton->gameObject()->SetActive(owned && !equipped);
    if (equipedButton) equipedButton->gameObject()->SetActive(equipped);
    return equipped;
}

void UIInventoryShop::SetBorder(SkinType type) {
    for (auto& item : uiItemList)
        if (item) item->SetBorder(item->skinType == type);
}

// Expects selectedType to be owned, which is not checked here; UpdateButtonState hides the equip
// button for other skins.
void UIInventoryShop::OnEquideButtonClick() {
    Profile& profile = Profile::Instance();
    profile.SetCurrentSkin(selectedType);
    profile.RequestSave();
    UpdateButtonState(selectedType);
    // Dresses the hole in play at once. Without a controller or a hole the choice is still kept in
    // the profile.
    if (GameController* gc = GameController::Instance(); gc && gc->Hole)
        if (auto* skins = gc->Hole->gameObject()->GetComponentInChildren<HoleSkinManager>(true)) skins->SetSkin(selectedType);
    // Raised after the profile and the hole have changed, so listeners that read the current skin
    // get the new one.
    OnChangeSkin.Invoke();
    BannerManager::Instance()->RequestBanner();
}

// Leaves the purchase to the selected item and does nothing if no item has that type.
void UIInventoryShop::OnBuyButtonClick() {
    for (auto& item : uiItemList)
        if (item && item->skinType == selectedType) {
            item->OnPurchase();
            return;
        }
}

void UIInventoryShop::RewardAd() {
    // Copied so that the callback does not need this, as the shop may be gone when the video ends.
    const int gems = _rewardGemForAds;
    Ads::Instance()->ShowVideoReward([gems] { MetaHooks::AddGemWithEffect(gems, nullptr); }, "gems_shop_earned");
}

ENGINE_REGISTER_TYPE(UIInventoryShop)
