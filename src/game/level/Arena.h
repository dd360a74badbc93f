#pragma once
// The root of an arena template ("Arenas/<ID>"): the battlefield and its walkable ground.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class Arena : public engine::Component {
    ENGINE_COMPONENT(Arena)
public:
    std::string ID;  // one of DataManager.ArenaIds

    // The authoring tool's choice list.
    static const std::vector<std::string>& GetArenaIds();

    static void Reflect(engine::TypeBuilder<Arena>& t) { t.Field("ID", &Arena::ID); }
};
