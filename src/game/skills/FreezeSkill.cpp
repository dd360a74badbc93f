/*
 * Freezes the enemies present at the moment of use and schedules one delayed thaw for whoever is
 * on the enemy side later. Ice shells are not tracked by the skill: each one watches its parent
 * unit and removes itself.
 */
#include "game/skills/FreezeSkill.h"

#include <vector>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Random.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"

void FreezeSkill::Reflect(engine::TypeBuilder<FreezeSkill>& t) {
    t.Inherit<SkillBase>()
        .Field("freezeTime", &FreezeSkill::freezeTime)
        .Field("snowVFX", &FreezeSkill::snowVFX)
        .Field("iceShell", &FreezeSkill::iceShell);
}

void FreezeSkill::Active() {
    BattleManager* battle = BattleManager::Instance();
    // With no enemies the skill ends here, without snow, sound or a scheduled thaw.
    if (!battle || battle->Enemies().empty()) return;
    const std::vector<engine::Ref<Unit>> enemies = battle->Enemies();
    if (engine::ParticleSystem* snow = snowVFX.get()) {
        if (Unit* at = enemies[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(enemies.size())))].get())
            snow->transform()->setPosition(at->transform()->position());
        snow->Play();
    }
    for (const auto& unit : enemies) {
        if (!unit) continue;
        unit->Freeze();
        // A shell is added just to units on which the freeze took hold, and a unit still wearing
        // one from an earlier use gets no second.
        if (iceShell && unit->IsFreezing() && !unit->GetComponentInChildren<IceShell>())
            iceShell.Instantiate(unit->transform());
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayFreezeSfx();
    // Whoever is on the enemy side when it fires thaws, whatever the battle's state.
    engine::Tweens::DelayedCall(
        freezeTime,
        [] {
            // The callback captures nothing and looks the manager up again, so it does not depend
            // on this skill or battle still existing. With freezeTime 5, uses at 0 s and 3 s thaw
            // everyone at 5 s and again at 8 s.
            BattleManager* battle = BattleManager::Instance();
            if (!battle) return;
            const std::vector<engine::Ref<Unit>> now = battle->Enemies();
            for (const auto& unit : now)
                if (unit) unit->UnFreeze();
        },
        true);
}

void IceShell::Update() {
    // A shell with no parent, or whose parent has no Unit, is destroyed just like one whose unit
    // has thawed.
    const Unit* unit = transform()->parent() ? transform()->parent()->gameObject()->GetComponent<Unit>() : nullptr;
    if (unit && unit->IsFreezing()) return;
    engine::Destroy(gameObject());
}

ENGINE_REGISTER_TYPE(FreezeSkill)
ENGINE_REGISTER_TYPE(IceShell)
