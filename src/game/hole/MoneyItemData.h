#pragma once
// The configuration of one money-item kind.
#include "engine/content/Reflection.h"
#include "game/battle/CollectVibrateLevel.h"

class MoneyItemData : public engine::ScriptableObject {
    ENGINE_ASSET(MoneyItemData)
public:
    int moneyValue = 0;  // coins the item gives; also its power
    float Xp = 0;        // XP the hole gains
    ::CollectVibrateLevel VibrateLevel = ::CollectVibrateLevel::One;

    static void Reflect(engine::TypeBuilder<MoneyItemData>& t) {
        t.Field("moneyValue", &MoneyItemData::moneyValue)
            .Field("Xp", &MoneyItemData::Xp)
            .Field("VibrateLevel", &MoneyItemData::VibrateLevel);
    }
};
