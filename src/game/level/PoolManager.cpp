/*
 * Holds one surviving manager and its pools, and hands out pooled objects by pool ID. The first
 * Awake claims the instance, fills the pools below it and marks the object to outlive scene
 * changes; the helpers then go through GetPool and Pool::GetPooledObject.
 */
#include "game/level/PoolManager.h"

#include "engine/content/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(PoolManager)

engine::Ref<PoolManager> PoolManager::instance;

PoolManager* PoolManager::Instance() {
    // A function-local static is initialised once, so the reset hook is registered a single time
    // however often Instance is called.
    static const bool registered = [] {
        engine::StaticResets::Register([] { instance.reset(); });
        return true;
    }();
    static_cast<void>(registered);
    // Dropping a destroyed manager here lets the next one to wake take its place.
    if (instance && !instance->IsAlive()) instance.reset();
    return instance.get();
}

void PoolManager::Awake() {
    if (!Instance()) {
        transform()->SetParent(nullptr);
        instance = engine::Ref<PoolManager>(this);
        for (Pool* p : GetComponentsInChildren<Pool>(true)) {
            pools.emplace_back(p);
            p->Init();
            if (allPools.count(p->ID))
                throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                            p->ID);
            allPools.emplace(p->ID, engine::Ref<Pool>(p));
        }
        engine::DontDestroyOnLoad(gameObject());
    } else if (instance->gameObject() != gameObject()) {
        // The game objects are compared first, so a second PoolManager on the surviving object
        // does not destroy it.
        engine::Destroy(gameObject());
    }
}

Pool& PoolManager::GetPool(const std::string& ID) {
    auto it = allPools.find(ID);
    // An entry whose reference is empty gives the same error as an unknown ID.
    if (it == allPools.end() || !it->second)
        throw std::out_of_range("The given key '" + ID + "' was not present in the dictionary.");
    return *it->second;
}

engine::RectTransform* PoolManager::CreateLevelupText() {
    auto* rect = dynamic_cast<engine::RectTransform*>(GetPool("LevelupText").GetPooledObject()->transform());
    if (!rect) throw std::runtime_error("Not found component when get pooled object:PowerCollectText ");
    return rect;
}

void PoolManager::DeadEffect(Unit* unit) {
    engine::GameObject* fx = GetPool("Dead").GetPooledObject();
    fx->transform()->setPosition(unit->CenterPositon());
    // The effect leaves the pool's hierarchy for the unit's. If it is destroyed along with the
    // unit, the pool skips its dead entry from then on.
    fx->transform()->SetParent(unit->transform());
}

engine::Transform* PoolManager::GetShadow() {
    return GetPool("Shadow").GetPooledObject()->transform();
}

void PoolManager::HitEffect(const engine::Vector3& position) {
    GetPool("Hit").GetPooledObject()->transform()->setPosition(position);
}

void PoolManager::RePoolAll() {
    for (const auto& p : pools)
        if (p) p->RePool();
}
