#pragma once
// A component reached through Instance: found in the loaded scenes, or created on first use
// on an object named after the class's qualified name. The first copy survives scene loads and
// runs Init() once; a later copy destroys its own object when it is created.
//   class Ads : public LazySingleton<Ads> { ENGINE_COMPONENT(Ads) ... };
// Subclasses that override Awake call LazySingleton<T>::Awake() first.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "framework/Singletons/QualifiedTypeName.h"

template <class T>
class LazySingleton : public engine::Component {
public:
    static T* Instance() {
        RegisterReset();
        if (Live()) return instance.get();
        engine::World& world = engine::World::Get();
        if (T* found = world.FindObjectOfType<T>()) {
            instance = engine::Ref<T>(found);
            return found;
        }
        engine::GameObject* go = world.CreateGameObject(Tavo::Utils::QualifiedTypeName<T>());
        T* created = go->AddComponent<T>();  // wakes at once: Awake below runs Init
        instance = engine::Ref<T>(created);
        return created;
    }

    virtual void Init() {}

    void Awake() override {
        RegisterReset();
        if (Live() && instance.get() != static_cast<engine::Component*>(this)) {
            engine::Destroy(gameObject());
            return;
        }
        instance = engine::Ref<T>(GetComponent<T>());
        Init();
        engine::DontDestroyOnLoad(gameObject());
    }

protected:
    static inline engine::Ref<T> instance;

private:
    static bool Live() { return instance && instance->IsAlive(); }
    static void RegisterReset() {
        static bool registered = false;
        if (registered) return;
        registered = true;
        engine::StaticResets::Register([] { instance.reset(); });
    }
};
