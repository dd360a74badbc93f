#pragma once
// A coin pile, chest or similar on a bonus level's map. Kinematic until the hole pulls it;
// its collider comes back on whenever it becomes active.
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/hole/BaseCollectItem.h"
#include "game/hole/MoneyItemData.h"

namespace engine {
class Collider;
}

class MoneyItem : public BaseCollectItem {
    ENGINE_COMPONENT(MoneyItem)
public:
    std::shared_ptr<MoneyItemData> data;
    std::string ID;                           // the kind id layouts and MoneyItemFactory use
    engine::Ref<engine::Collider> mCollider;  // found on the object when created
    bool IsCollected = false;

    int SortingIndex() const override { return 0; }
    ::CollectItemType CollectItemType() const override { return ::CollectItemType::MoneyItem; }
    float CollectXp() const override;
    ::CollectVibrateLevel VibrateLevel() const override;
    int MoneyAmount() const override;
    int GemAmount() const override { return 0; }
    float Power() const override { return static_cast<float>(MoneyAmount() + GemAmount()); }
    // Disables the collider and hides the item 3 s later.
    void OnCollect(Hole* hole) override;

    void Awake() override;
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<MoneyItem>& t) {
        t.Field("data", &MoneyItem::data).Field("ID", &MoneyItem::ID);
    }

private:
    engine::Routine DeactiveAfter(float seconds);
    const MoneyItemData& Data() const;
};
