#pragma once
// Damage numbers at a point in the world, where a unit was hit (called by Unit::TakeDamage).
// Lives on the UI holder the numbers go under.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/battle/Team.h"
#include "game/battle/feedback/DamageNumbers.h"

class DamageTextSpawn : public engine::Component {
    ENGINE_COMPONENT(DamageTextSpawn)
public:
    static DamageTextSpawn* Instance();

    engine::PrefabRef damageText;  // a UI object with a FloatingNumber
    int capacity = 48;             // numbers on screen at once

    // One number showing `damage` at `position`; the team does not change it. Nothing
    // without an instance.
    static void Spawn(int damage, const engine::Vector3& position, ::Team team);

    static void Reflect(engine::TypeBuilder<DamageTextSpawn>& t) {
        t.Field("damageText", &DamageTextSpawn::damageText).Field("capacity", &DamageTextSpawn::capacity);
    }
    void Awake() override;
    void OnDestroy() override;
    const DamageNumbers& numbers() const { return numbers_; }

private:
    DamageNumbers numbers_;
};
