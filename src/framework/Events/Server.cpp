/*
 * Owns the map of event objects, created on first use.
 */
#include "framework/Events/Server.h"

#include "engine/core/World.h"

namespace Merrox::Framework {

std::unordered_map<std::type_index, std::unique_ptr<IBaseEvent>>& Server::Hubs() {
    static std::unordered_map<std::type_index, std::unique_ptr<IBaseEvent>> eventHubs;
    // Static initialisation runs once, so repeated calls add no further reset callbacks.
    static bool registered = [] {
        // Clearing destroys the events, so references to them must not be kept past a reset.
        engine::StaticResets::Register([] { eventHubs.clear(); });
        return true;
    }();
    (void)registered;
    return eventHubs;
}

}  // namespace Merrox::Framework
