#pragma once
// Damage numbers that ride along with the unit hit, for every hit while active.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "game/battle/feedback/DamageNumbers.h"

class Unit;

class TextDamageManager : public engine::Component {
    ENGINE_COMPONENT(TextDamageManager)
public:
    static TextDamageManager* Instance();

    engine::PrefabRef hitDamageNumber;  // a UI object with a FloatingNumber
    int capacity = 48;

    static void Reflect(engine::TypeBuilder<TextDamageManager>& t) {
        t.Field("hitDamageNumber", &TextDamageManager::hitDamageNumber)
            .Field("capacity", &TextDamageManager::capacity);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    const DamageNumbers& numbers() const { return numbers_; }

private:
    void OnTakeDamage(Unit* unit, int damage);
    DamageNumbers numbers_;
    int token_ = 0;
};
