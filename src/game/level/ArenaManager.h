#pragma once
// Loads the battle's arena under itself and rebuilds the navmesh the units walk on. Needs a
// NavMeshSurface on the same object; the hole map and the hole are switched off before, so
// the navmesh is built from the arena alone.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class NavMeshSurface;
}  // namespace engine

class ArenaManager : public engine::Component {
    ENGINE_COMPONENT(ArenaManager)
public:
    // Logs "Load Arena: <id>", instantiates "Arenas/<id>" as a child and rebuilds the navmesh
    // at once. Returns the arena's root. A missing template throws the engine's error.
    engine::GameObject* LoadArena(const std::string& ArenaID);

    void Awake() override;

private:
    engine::Ref<engine::NavMeshSurface> surface;
};
