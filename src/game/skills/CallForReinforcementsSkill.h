#pragma once
// Calls a squad onto the battlefield for the player's side: the squad's soldiers grow in from
// nothing at the spawn point and fight at once.
#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/skills/SkillBase.h"

namespace engine {
class Transform;
}
class Reinforcements;

class CallForReinforcementsSkill : public SkillBase {
    ENGINE_COMPONENT(CallForReinforcementsSkill)
public:
    engine::Ref<engine::Transform> spawnPoint;  // none: in front of the army
    engine::PrefabRef reinforcements;            // the squad (a Reinforcements root)

    CallForReinforcementsSkill() { skillName = SkillName::CallForBackup; }
    void Active() override;
    // The squad called last (null before the first call).
    Reinforcements* LastSquad() const { return last_.get(); }

    static void Reflect(engine::TypeBuilder<CallForReinforcementsSkill>& t);

private:
    engine::Ref<Reinforcements> last_;
};
