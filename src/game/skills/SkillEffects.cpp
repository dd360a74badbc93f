#include "game/skills/SkillEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/VirtualCamera.h"

namespace skill_effects {

void Spawn(const engine::PrefabRef& effect, const engine::Vector3& position) {
    if (!effect) return;
    effect.Instantiate(position, engine::Quaternion(1, 0, 0, 0));
}

void ShakeCamera(float intensity, float seconds) {
    // The scene's camera shaker is an impulse source on the skill registry's object: the
    // burst fades over the shake's length.
    for (engine::CameraImpulseSource* source : engine::World::Get().FindObjectsOfType<engine::CameraImpulseSource>()) {
        if (source->gameObject()->name != "SkillShake") continue;
        source->duration = seconds;
        source->GenerateImpulse(intensity);
        return;
    }
}

}  // namespace skill_effects
