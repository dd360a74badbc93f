#pragma once
// One skin in the shop's list: its icon, its price until it is owned, the selection frame.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/GameSignal.h"
#include "game/data/HoleSkinDataList.h"
#include "game/data/SkinType.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class UIShopItem : public engine::Component {
    ENGINE_COMPONENT(UIShopItem)
public:
    static inline GameSignalOf<SkinType> OnSelected;

    engine::Ref<engine::Transform> scaleGroup;  // what pops in
    SkinType skinType = SkinType::None;
    SkinCategory category = SkinCategory::Noob;
    int _price = 0;
    engine::Ref<engine::Image> skinImage;
    engine::Ref<engine::GameObject> selectBorder;
    engine::Ref<engine::Button> selectButton;    // the item itself
    engine::Ref<engine::Button> purchaseButton;  // the price tag
    engine::Ref<engine::Text> priceText;
    bool isOwner = false;
    engine::Ref<engine::GameObject> symbolGem, symbolCoin;
    HoleSkinData skinData;

    void Init(const HoleSkinData& data);
    void OnSelect();
    // Buys the skin, or opens the matching get-more popup when short; nothing else changes then.
    void OnPurchase();
    void OnUnlockSkin();
    void SetBorder(bool on);

    void Awake() override;
    static void Reflect(engine::TypeBuilder<UIShopItem>& t);

private:
    bool hooked_ = false;
};
