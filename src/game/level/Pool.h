#pragma once
// A pool of copies of one template, made up front and handed out again and again. An object
// goes back to the pool when its owner deactivates it, or on RePool.
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Pool : public engine::Component {
    ENGINE_COMPONENT(Pool)
public:
    std::string ID;
    engine::PrefabRef objectToPool;
    int amountToPool = 20;
    std::vector<engine::Ref<engine::GameObject>> pooledObjects;
    // Kept for the authoring hierarchy view; this engine has none, so it changes nothing.
    bool hideInHierarchy = false;
    bool isParent = true;
    int pooledCount = 0;

    // Makes amountToPool inactive copies.
    void Init();
    // A new copy under the pool, in the template's active state.
    engine::GameObject* CreateNew();
    // The first live inactive copy, activated and moved to the scene root; when every copy is
    // in use, a new one (left under the pool). The pool never shrinks.
    engine::GameObject* GetPooledObject();
    // Every copy inactive and back under the pool.
    void RePool();

    static void Reflect(engine::TypeBuilder<Pool>& t) {
        t.Field("ID", &Pool::ID)
            .Field("objectToPool", &Pool::objectToPool)
            .Field("amountToPool", &Pool::amountToPool)
            .Range(0, 10000)
            .Field("hideInHierarchy", &Pool::hideInHierarchy)
            .Field("isParent", &Pool::isParent);
    }
};
