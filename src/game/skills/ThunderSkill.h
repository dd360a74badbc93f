#pragma once
// A chain of lightning strikes on the enemy army, one per effect of the list, 0.2 s apart:
// each lands on a random enemy and hurts every enemy near it. The chain stops early when no
// enemy is left.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/skills/SkillBase.h"

namespace engine {
class ParticleSystem;
}

class ThunderSkill : public SkillBase {
    ENGINE_COMPONENT(ThunderSkill)
public:
    static constexpr float StrikeInterval = 0.2f;
    static constexpr float ShakeIntensity = 5;
    static constexpr float ShakeSeconds = 0.5f;

    int damage = 10;
    float applyDamageAoeRadius = 8;  // around each strike, in all three axes
    std::vector<engine::Ref<engine::ParticleSystem>> lightningStrikeVFX;

    ThunderSkill() {
        skillName = SkillName::ThunderStrike;
        maxCoolDownTime = 10;
        price = 500;
    }
    void Active() override;
    // Strikes made by the last chain.
    int Strikes() const { return strikes_; }

    static void Reflect(engine::TypeBuilder<ThunderSkill>& t);

private:
    engine::Routine Chain();
    int strikes_ = 0;
};
