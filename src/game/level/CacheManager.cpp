/*
 * Prepares the listed objects one after another, skipping dead references and objects without an
 * ICache.
 */
#include "game/level/CacheManager.h"

#include "engine/core/GameObject.h"
#include "game/level/ICache.h"

ENGINE_REGISTER_TYPE(CacheManager)

void CacheManager::PreWarmAll() {
    for (const auto& obj : allCachedObjects) {
        if (!obj) continue;
        if (ICache* cache = obj->GetComponent<ICache>()) cache->PreWarm();
    }
}
