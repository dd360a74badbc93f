#pragma once
// The scene's list of objects that want to prepare themselves before the level starts.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class CacheManager : public engine::Component {
    ENGINE_COMPONENT(CacheManager)
public:
    std::vector<engine::Ref<engine::GameObject>> allCachedObjects;

    // In list order: PreWarm on each object's ICache component; objects without one (or
    // gone) are passed over.
    void PreWarmAll();

    static void Reflect(engine::TypeBuilder<CacheManager>& t) {
        t.Field("allCachedObjects", &CacheManager::allCachedObjects);
    }
};
