#include "game/hole/BonusPig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/ui/FloatingNumber.h"
#include "game/level/Pool.h"

ENGINE_REGISTER_TYPE(BonusPig)

void BonusPig::Reflect(engine::TypeBuilder<BonusPig>& t) {
    t.Inherit<Unit>()
        .Field("coinText", &BonusPig::coinText)
        .Field("deadFX", &BonusPig::deadFX)
        .Field("spawnInfo", &BonusPig::spawnInfo)
        .Field("coinPool", &BonusPig::coinPool)
        .Field("onSpawnOneCoin", &BonusPig::onSpawnOneCoin)
        .Method("SpawnOneCoin", &BonusPig::SpawnOneCoin);
}

void BonusPig::Awake() {
    Unit::Awake();
    if (coinText) coinText->gameObject()->SetActive(false);
    if (coinPool) coinPool->Init();
}

void BonusPig::OnHit(DamageData /*data*/) {
    // A burst pig has no coins left to give (a late blow still reaches its hidden body).
    if (!gameObject()->activeInHierarchy()) return;
    SpawnOneCoin();
}

void BonusPig::SpawnOneCoin() {
    if (!coinPool) return;
    engine::GameObject* go = coinPool->GetPooledObject();
    if (!go) return;
    if (auto* coin = go->GetComponent<PigCoin>()) coin->Spawn(spawnInfo);
    onSpawnOneCoin.Invoke();
}

void BonusPig::DeadPreformance() {
    gameObject()->SetActive(false);
    // The body is gone at once: what follows a hidden body (its shadow) goes with it.
    OnDeactive.Invoke(this);
    if (!deadFX) return;
    // Out from under the pig, so the burst outlives its hidden object.
    deadFX->transform()->SetParent(nullptr, true);
    deadFX->Play();
}
