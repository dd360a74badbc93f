#pragma once
// The loaded battle: the enemy army and its arena. Sits on a root object named after the
// battle layout, at the world origin.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Unit;

class Battle : public engine::Component {
    ENGINE_COMPONENT(Battle)
public:
    std::vector<engine::Ref<Unit>> Enemies;  // layout order
    std::string ArenaID;

    // The authoring tool's choice list.
    static const std::vector<std::string>& GetArenaIds();
};
