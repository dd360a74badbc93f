/*
 * Keeps a growing list of template copies in which an inactive copy counts as free. Init fills it,
 * GetPooledObject reuses or extends it, and RePool takes everything back, including objects still
 * in use.
 */
#include "game/level/Pool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER_TYPE(Pool)

void Pool::Init() {
    for (int i = 0; i < amountToPool; ++i) CreateNew()->SetActive(false);
}

engine::GameObject* Pool::CreateNew() {
    engine::GameObject* go = objectToPool.Instantiate(transform());
    pooledObjects.emplace_back(go);
    if (isParent) go->transform()->SetParent(transform());
    ++pooledCount;
    return go;
}

engine::GameObject* Pool::GetPooledObject() {
    for (const auto& ref : pooledObjects) {
        engine::GameObject* go = ref.get();
        // Copies destroyed elsewhere stay in the list and are passed over here. A copy whose
        // parent is inactive also counts as free.
        if (!go || !go->IsAlive() || go->activeInHierarchy()) continue;
        go->SetActive(true);
        go->transform()->SetParent(nullptr);
        return go;
    }
    return CreateNew();
}

void Pool::RePool() {
    for (const auto& ref : pooledObjects) {
        engine::GameObject* go = ref.get();
        if (!go || !go->IsAlive()) continue;
        go->SetActive(false);
        go->transform()->SetParent(transform());
    }
}
