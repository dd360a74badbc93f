/*
 * Turns the units already parented under this object into fighting soldiers, in one pass. Start
 * gathers them into armies, then for each one fixes its rotation and mode, begins its growth,
 * hands it to the battle and starts its fight. The battle, the target finder and the audio are
 * each optional, and their steps are skipped when absent.
 */
#include "game/skills/Reinforcements.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/targeting/FindNearestUnitManager.h"

void Reinforcements::Reflect(engine::TypeBuilder<Reinforcements>& t) {
    t.Field("armies", &Reinforcements::armies);
}

void Reinforcements::Start() {
    armies.clear();
    for (Unit* unit : gameObject()->GetComponentsInChildren<Unit>()) armies.emplace_back(unit);
    BattleManager* battle = BattleManager::Instance();
    for (const auto& ref : armies) {
        Unit* unit = ref.get();
        unit->transform()->setRotation(engine::Quaternion(1, 0, 0, 0));
        unit->SetMode(Unit::Mode::Battle);
        // The whole unit grows: its model's own scale belongs to the clips it plays.
        engine::Transform* model = unit->transform();
        // The size is read before the scale is zeroed because it is the tween's end value: a unit
        // scaled 1.5 grows from 0 back to 1.5.
        const engine::Vector3 size = model->localScale();
        model->setLocalScale(engine::Vector3(0, 0, 0));
        engine::DOScale(model, size, GrowSeconds).SetEase(engine::Ease::OutBack).SetTarget(model);
        if (battle) battle->AddBackup(unit);
        unit->StartBattle();
    }
    // Runs after the loop, so one refresh covers the whole squad.
    if (FindNearestUnitManager* finder = FindNearestUnitManager::Instance()) finder->UpdatePosition();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayCallReinforcementsSfx();
}

ENGINE_REGISTER_TYPE(Reinforcements)
