/*
 * Reads the item's values from its data asset and retires the item once the hole collects it.
 * OnCollect switches the collider off and starts the delayed hiding; OnEnable switches the
 * collider on again.
 */
#include "game/hole/MoneyItem.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

ENGINE_REGISTER_TYPE(MoneyItem)

const MoneyItemData& MoneyItem::Data() const {
    // Checked on each read, so a missing asset gives an error naming the item instead of a null
    // dereference.
    if (!data)
        throw std::runtime_error("MoneyItem " + name() +
                                 " has no data (set \"data\": \"@MoneyItemData/<id>\")");
    return *data;
}

float MoneyItem::CollectXp() const {
    return Data().Xp;
}
::CollectVibrateLevel MoneyItem::VibrateLevel() const {
    return Data().VibrateLevel;
}
int MoneyItem::MoneyAmount() const {
    return Data().moneyValue;
}

void MoneyItem::Awake() {
    mCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    // Holds the item in place until HoleMagnet or LayerSwitcher makes its body dynamic.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->setIsKinematic(true);
}

void MoneyItem::OnEnable() {
    if (mCollider) mCollider->setEnabled(true);
}

void MoneyItem::OnCollect(Hole* /*hole*/) {
    // Switched off at once, as the item stays active for 3 more seconds and should not be
    // collected again meanwhile.
    if (mCollider) mCollider->setEnabled(false);
    IsCollected = true;
    StartCoroutine(DeactiveAfter(3));
}

engine::Routine MoneyItem::DeactiveAfter(float seconds) {
    co_await engine::Wait(seconds);
    gameObject()->SetActive(false);
}
