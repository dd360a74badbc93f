#pragma once
// The bonus pig: a unit that spills a coin on every hit and bursts when it dies. Hits and
// the death reach it through Unit::OnTakeDamage and Unit::OnUnitDead; they take the place of
// a unit's own hit reaction and death presentation.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "game/battle/Unit.h"
#include "game/hole/PigCoin.h"

namespace engine {
class FloatingNumber;
class ParticleSystem;
}  // namespace engine
class Pool;

class BonusPig : public Unit {
    ENGINE_COMPONENT(BonusPig)
public:
    engine::Ref<engine::FloatingNumber> coinText;  // hidden when the pig is created
    engine::Ref<engine::ParticleSystem> deadFX;    // the burst
    PigCoinSpawnInfo spawnInfo;
    engine::Ref<Pool> coinPool;  // the pig's own coins
    engine::BoundEvent onSpawnOneCoin;

    void SpawnOneCoin();
    // The pig's hit reaction and death presentation.
    void OnHitReaction();
    void OnDeadPresentation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<BonusPig>& t);

private:
    int hitToken_ = 0;
    int deadToken_ = 0;
};
