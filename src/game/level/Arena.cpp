/*
 * Registers the arena component and takes its ID choices from DataManager.
 */
#include "game/level/Arena.h"

#include "game/data/DataManager.h"

ENGINE_REGISTER_TYPE(Arena)

const std::vector<std::string>& Arena::GetArenaIds() {
    return DataManager::Instance()->ArenaIds;
}
