#pragma once
// A component found in the current scene. It never creates itself and does not survive
// scene loads, so after a load Instance finds the new scene's copy (or nothing). A second copy
// in the same scene destroys its own object when it is created.
// Subclasses that override Awake call SingletonNormal<T>::Awake() first.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace Merrox::Framework {

template <class T>
class SingletonNormal : public engine::Component {
public:
    // May be null.
    static T* Instance() {
        RegisterReset();
        if (!Live()) instance = engine::Ref<T>(engine::World::Get().FindObjectOfType<T>());
        return instance.get();
    }

    void Awake() override {
        RegisterReset();
        if (Live() && instance.get() != static_cast<engine::Component*>(this)) {
            engine::Destroy(gameObject());
            return;
        }
        instance = engine::Ref<T>(GetComponent<T>());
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

}  // namespace Merrox::Framework
