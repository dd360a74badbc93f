/*
 * Instantiates effects unrotated and hands nothing back, so callers cannot stop or move them.
 */
#include "game/skills/SkillEffects.h"


namespace skill_effects {

void Spawn(const engine::PrefabRef& effect, const engine::Vector3& position) {
    if (!effect) return;
    effect.Instantiate(position, engine::Quaternion(1, 0, 0, 0));
}

}  // namespace skill_effects
