#pragma once
// An event channel that is a config asset, so scene objects and assets share it by reference.
// Listeners are not owned: each unregisters itself before it goes.
#include <algorithm>
#include <vector>

#include "engine/content/Reflection.h"
#include "framework/Events/IGameEventListener.h"

namespace Tavo::Events {

template <class T>
class GameEvent : public engine::ScriptableObject {
public:
    // A listener registered twice is called twice.
    void RegisterListener(IGameEventListener<T>* listener) { listeners.push_back(listener); }
    // Removes the first occurrence.
    void UnregisterListener(IGameEventListener<T>* listener) {
        auto it = std::find(listeners.begin(), listeners.end(), listener);
        if (it != listeners.end()) listeners.erase(it);
    }
    // From the last registered to the first, so a listener may unregister itself meanwhile.
    void Raise(engine::Object* sender, T sendData) {
        for (size_t i = listeners.size(); i-- > 0;) {
            if (i >= listeners.size()) continue;  // several went during one call
            listeners[i]->OnEventRaised(sender, sendData);
        }
    }
    const std::vector<IGameEventListener<T>*>& Listeners() const { return listeners; }

protected:
    std::vector<IGameEventListener<T>*> listeners;
};

}  // namespace Tavo::Events
