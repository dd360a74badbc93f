#pragma once
// The hub that hands out one event object per event class, so components meet on an event
// without referencing each other. The objects (and their handlers) live across scene loads;
// destroying the World clears the hub, as it resets every process-wide static.
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "framework/Events/IBaseEvent.h"

namespace Merrox::Framework {

class Server {
public:
    // Created with T's parameterless constructor on first request.
    template <class T>
    static T& Get() {
        static_assert(std::is_base_of_v<IBaseEvent, T>, "Server hands out BaseEvent classes only");
        auto& hubs = Hubs();
        auto it = hubs.find(std::type_index(typeid(T)));
        if (it == hubs.end()) it = hubs.emplace(std::type_index(typeid(T)), std::make_unique<T>()).first;
        T* typed = dynamic_cast<T*>(it->second.get());
        if (!typed) throw std::bad_cast();
        return *typed;
    }

    // True once T has been asked for; says nothing of its handlers.
    template <class T>
    static bool HadListener() {
        return Hubs().count(std::type_index(typeid(T))) > 0;
    }

private:
    static std::unordered_map<std::type_index, std::unique_ptr<IBaseEvent>>& Hubs();
};

}  // namespace Merrox::Framework
