#pragma once
// The bonus pig: a unit that spills a coin on every hit (the killing one too) and bursts
// when it dies, in place of a unit's own hit reaction and death presentation.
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

    void Awake() override;
    static void Reflect(engine::TypeBuilder<BonusPig>& t);

protected:
    void OnHit(DamageData data) override;
    void DeadPreformance() override;
};
