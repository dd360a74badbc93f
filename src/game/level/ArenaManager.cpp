/*
 * Instantiates an arena under this object, then builds the navmesh from the result. The surface is
 * looked up in Awake, so LoadArena must come after it.
 */
#include "game/level/ArenaManager.h"

#include <stdexcept>

#include "engine/content/Prefab.h"
#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"

ENGINE_REGISTER_TYPE(ArenaManager)

void ArenaManager::Awake() {
    surface = engine::Ref<engine::NavMeshSurface>(GetComponent<engine::NavMeshSurface>());
}

engine::GameObject* ArenaManager::LoadArena(const std::string& ArenaID) {
    engine::Debug::Log("Load Arena: " + ArenaID);
    engine::GameObject* arena = engine::Prefab::Instantiate("Arenas/" + ArenaID, transform());
    if (!surface)
        throw std::runtime_error("ArenaManager " + name() + " needs a NavMeshSurface on its object");
    // The old navmesh data goes first, and the build waits until the new arena exists.
    surface->RemoveData();
    surface->BuildNavMesh();
    return arena;
}
