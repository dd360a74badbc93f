/*
 * Fixes the generic event channel to int as a concrete asset; its empty Reflect exposes no fields.
 */
#pragma once
#include "framework/Events/GameEvent.h"

namespace Tavo::Events {

class IntGameEvent : public GameEvent<int> {
    ENGINE_ASSET(IntGameEvent)
public:
    static constexpr const char* FullTypeName = "Tavo.Events.IntGameEvent";
    static void Reflect(engine::TypeBuilder<IntGameEvent>&) {}
};

}  // namespace Tavo::Events
