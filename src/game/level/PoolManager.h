#pragma once
// The process-wide pools (projectiles, texts, death effects, shadows), made once when the
// first manager starts and kept for the whole process. A copy of the manager in a later
// scene destroys itself.
//
// Pools by ID: a projectile's id, "CollectText", "LevelupText", "Dead", "Shadow", "Hit",
// "CoinPop". A pool ID that was never registered is a missing-key error.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/Pool.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
class Unit;

class PoolManager : public engine::Component {
    ENGINE_COMPONENT(PoolManager)
public:
    static PoolManager* Instance();

    std::map<std::string, engine::Ref<Pool>> allPools;
    std::vector<engine::Ref<Pool>> pools;  // every pool below the manager, hierarchy order

    Pool& GetPool(const std::string& ID);

    // The projectile component of an object from pool `ID`.
    template <class TProjectile>
    TProjectile* CreateProjectile(const std::string& ID) {
        auto* p = GetPool(ID).GetPooledObject()->GetComponent<TProjectile>();
        if (!p) throw std::runtime_error("Not found component when get pooled object: " + ID);
        return p;
    }
    // The collect-text component of an object from "CollectText".
    template <class TCollectText>
    TCollectText* GetCollectText() {
        auto* t = GetPool("CollectText").GetPooledObject()->GetComponent<TCollectText>();
        if (!t) throw std::runtime_error("Not found component when get pooled object:PowerCollectText ");
        return t;
    }
    // The UI rectangle of an object from "LevelupText".
    engine::RectTransform* CreateLevelupText();
    // A death effect from "Dead" at the unit's centre, parented to the unit.
    void DeadEffect(Unit* unit);
    engine::Transform* GetShadow();
    void HitEffect(const engine::Vector3& position);
    // The coin pop ("CoinPop") is added with its component; nothing in the game takes it yet.

    // Every object of every pool back in its pool (before a scene change).
    void RePoolAll();

    void Awake() override;

private:
    static engine::Ref<PoolManager> instance;
};
