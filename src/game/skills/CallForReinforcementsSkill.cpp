/*
 * Instantiates the squad prefab as a child of the skill, at the spawn point or at a position
 * worked out from the units in battle, and remembers its Reinforcements component. What the squad
 * does afterwards is up to that component.
 */
#include "game/skills/CallForReinforcementsSkill.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/skills/Reinforcements.h"

void CallForReinforcementsSkill::Reflect(engine::TypeBuilder<CallForReinforcementsSkill>& t) {
    t.Inherit<SkillBase>()
        .Field("spawnPoint", &CallForReinforcementsSkill::spawnPoint)
        .Field("reinforcements", &CallForReinforcementsSkill::reinforcements);
}

namespace {
// In front of the army, toward the enemy, when the scene gives no spawn point.
engine::Vector3 FrontOfTheArmy() {
    BattleManager* battle = BattleManager::Instance();
    if (!battle) return {0, 0, 0};
    // The fallback position is the mean position of the army's living units.
    engine::Vector3 sum(0, 0, 0);
    int n = 0;
    for (const auto& u : battle->Armies())
        if (u && !u->IsDead()) {
            sum += u->transform()->position();
            ++n;
        }
    // With no living army unit, the mean is taken over the enemies, each shifted 8 back along z:
    // enemies at z 10 and 14 count as 2 and 6, giving z 4.
    if (n == 0)
        for (const auto& u : battle->Enemies())
            if (u) {
                sum += u->transform()->position() - engine::Vector3(0, 0, 8);
                ++n;
            }
    // With nobody on either side n is 0, and the origin is returned instead of dividing by zero.
    return n ? sum / static_cast<float>(n) : engine::Vector3(0, 0, 0);
}
}  // namespace

void CallForReinforcementsSkill::Active() {
    if (!reinforcements) return;
    const engine::Vector3 at = spawnPoint ? spawnPoint->position() : FrontOfTheArmy();
    engine::GameObject* squad = reinforcements.Instantiate(at, engine::Quaternion(1, 0, 0, 0), transform());
    last_ = squad->GetComponent<Reinforcements>();
    if (!last_)
        throw engine::ContentError(reinforcements.path(), "", "the squad template has no Reinforcements on its root");
}

ENGINE_REGISTER_TYPE(CallForReinforcementsSkill)
