#pragma once
// The root of an arena template ("Arenas/<ID>"): the battlefield and its walkable ground.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/graphics/StaticBatch.h"

class Arena : public engine::Component {
    ENGINE_COMPONENT(Arena)
public:
    std::string ID;  // one of DataManager.ArenaIds

    // The authoring tool's choice list.
    static const std::vector<std::string>& GetArenaIds();

    // Its scenery never moves: merged for the drawer once (headless nothing happens).
    void Start() override { engine::StaticBatch::Merge(*gameObject()); }

    static void Reflect(engine::TypeBuilder<Arena>& t) { t.Field("ID", &Arena::ID); }
};
