/*
 * Switches the scene's hole maps by type, skipping references that are gone.
 */
#include "game/level/HoleMapManager.h"

#include "engine/core/GameObject.h"

ENGINE_REGISTER_TYPE(HoleMapManager)

void HoleMapManager::SetMap(HoleMapType type) {
    for (const auto& map : maps)
        if (map) map->gameObject()->SetActive(map->Type == type);
}
