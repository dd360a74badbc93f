#pragma once
// A component created on demand (object "<Type>_Singleton") that survives scene loads; a
// second copy destroys its own object when it is created. No Init step.
// Subclasses that override Awake call SingletonDontDestroy<T>::Awake() first.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Merrox::Framework {

template <class T>
class SingletonDontDestroy : public engine::Component {
public:
    static T* Instance() {
        RegisterReset();
        if (!instance) {
            engine::GameObject* go =
                engine::World::Get().CreateGameObject(std::string(T::StaticTypeName()) + "_Singleton");
            T* created = go->AddComponent<T>();
            instance = engine::Ref<T>(created);
            engine::DontDestroyOnLoad(go);
        }
        return instance.get();
    }

    void Awake() override {
        RegisterReset();
        if (instance && instance.get() != static_cast<engine::Component*>(this)) {
            engine::Destroy(gameObject());
            return;
        }
        instance = engine::Ref<T>(GetComponent<T>());
        engine::DontDestroyOnLoad(gameObject());
    }

protected:
    static inline engine::Ref<T> instance;

private:
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::StaticResets::Register([] { instance.reset(); });
    }
};

}  // namespace Merrox::Framework
