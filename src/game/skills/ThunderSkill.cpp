/*
 * Strikes the enemy army in a timed series run by a coroutine. Active starts it only when a battle
 * with enemies exists; Chain then picks a target for each effect, plays the effect there, damages
 * everyone in range, adds sound and camera shake, and waits. The battle can change during that
 * wait, so the manager and its enemies are looked up again for each strike.
 */
#include "game/skills/ThunderSkill.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/graphics/ParticleSystem.h"
#include "game/battle/BattleManager.h"
#include "game/battle/DamageData.h"
#include "game/battle/Unit.h"
#include "game/flow/CameraShaker.h"
#include "game/skills/SkillLooks.h"

void ThunderSkill::Reflect(engine::TypeBuilder<ThunderSkill>& t) {
    t.Inherit<SkillBase>()
        .Field("damage", &ThunderSkill::damage)
        .Field("applyDamageAoeRadius", &ThunderSkill::applyDamageAoeRadius)
        .Field("lightningStrikeVFX", &ThunderSkill::lightningStrikeVFX);
}

void ThunderSkill::Active() {
    BattleManager* battle = BattleManager::Instance();
    if (!battle || battle->Enemies().empty()) return;
    StartCoroutine(Chain());
}

engine::Routine ThunderSkill::Chain() {
    strikes_ = 0;
    // Compared with a squared distance, which spares a square root. Radius 8 gives 64: an enemy
    // offset by (4, 0, 6) is at 52 and is hit, one at (6, 0, 6) is at 72 and is not.
    const float r2 = applyDamageAoeRadius * applyDamageAoeRadius;
    // A copy of the effect list: content may not change under a running chain.
    const auto effects = lightningStrikeVFX;
    for (const auto& effect : effects) {
        BattleManager* battle = BattleManager::Instance();
        if (!battle) co_return;
        // The live list: the dead leave it at the end of each battle frame.
        const auto& enemies = battle->Enemies();
        if (enemies.empty()) co_return;
        // A lone enemy is taken directly, without drawing a random number.
        Unit* target = enemies.size() == 1
                           ? enemies[0].get()
                           : enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))].get();
        if (!target) co_return;
        // Held by value, so the centre of the strike stays put for the whole damage loop whatever
        // happens to the target.
        const engine::Vector3 at = target->transform()->position();
        // An empty slot in the list still makes a strike, only without its visuals: the length of
        // the list sets the number of strikes.
        if (engine::ParticleSystem* vfx = effect.get()) {
            vfx->transform()->setPosition(at);
            vfx->Play();
            if (auto* flash = vfx->GetComponent<SkillFlash>()) flash->Flash();
        }
        // The loop walks a copy, so a change to the live list while damage is dealt cannot
        // invalidate the iteration. References that have become empty are skipped.
        const std::vector<engine::Ref<Unit>> struck = enemies;
        for (const auto& ref : struck) {
            Unit* unit = ref.get();
            if (!unit) continue;
            const engine::Vector3 d = unit->transform()->position() - at;
            if (glm::dot(d, d) <= r2) unit->TakeDamage(damage, DamageData::BuildKnockback(engine::Vector3(0, 0, 0)));
        }
        ++strikes_;
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayThunderStrikeSfx();
        if (CameraShaker* shaker = CameraShaker::Instance()) shaker->ShakeCamera(ShakeIntensity, ShakeSeconds);
        // Also waits after the last strike: five effects strike at about 0, 0.2, 0.4, 0.6 and 0.8
        // s, and the chain ends at about 1 s.
        co_await engine::Wait(StrikeInterval);
    }
}

ENGINE_REGISTER_TYPE(ThunderSkill)
