#pragma once
// The shop's content: the item list (built once, refreshed from the catalogue and the profile
// at every showing), the tabs, and the buy, equip and equipped buttons for the selected skin.
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/GameSignal.h"
#include "game/level/ICache.h"
#include "game/data/HoleSkinDataList.h"
#include "game/data/SkinType.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine
class UICategoryButton;
class UIShopItem;
class UIShopPopup;

class UIInventoryShop : public engine::Component, public ICache {
    ENGINE_COMPONENT(UIInventoryShop)
public:
    static inline GameSignal OnChangeSkin;  // a skin was equipped

    engine::PrefabRef itemTemplate;
    engine::Ref<engine::RectTransform> container;
    // Where items stand in their tab: rows of `columns` cells of `cellSize`, from the top.
    int columns = 3;
    engine::Vector2 cellSize{280, 300};
    std::vector<engine::Ref<UIShopItem>> uiItemList;
    engine::Ref<engine::Button> rewardAdButton;
    engine::Ref<engine::Button> equipButton, equipedButton, buyButton;
    engine::Ref<engine::Text> equideText;
    engine::Ref<engine::Text> rewardBonusAmount;
    engine::Ref<UICategoryButton> noobButton, proButton, hackerButton;
    SkinCategory _skinCategory = SkinCategory::Noob;
    int _rewardGemForAds = 2;
    bool isInited = false;
    SkinType selectedType = SkinType::None;

    void Init(UIShopPopup* popup);
    void TryInit();
    void PreWarm() override { TryInit(); }
    // Shows `category`'s items unless it is already the tab shown (or `force`).
    void ChangeTab(SkinCategory category, bool force);
    void LoadNoobItems() { ChangeTab(SkinCategory::Noob, false); }
    void LoadProItems() { ChangeTab(SkinCategory::Pro, false); }
    void LoadMasterItems() { ChangeTab(SkinCategory::Master, false); }
    void OnBuyButtonClick();
    void OnEquideButtonClick();
    void RewardAd();
    // True when `type` is the equipped skin.
    bool UpdateButtonState(SkinType type);
    void SetBorder(SkinType type);
    void UpdateData();
    UIShopItem* GenerateItem(const HoleSkinData& skinData);
    void LoadCurrentSkin();
    // Runs of the tab animation so far (each tab change starts one).
    int TabAnimationRuns() const { return tabRuns_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UIInventoryShop>& t);

private:
    engine::Routine AnimationItemList(SkinCategory category);
    void OnItemSelected(SkinType type);
    UIShopPopup* _uiShopPopup = nullptr;
    engine::Coroutine animationItemListRoutine;
    int selectedToken_ = 0;
    int tabRuns_ = 0;
};
