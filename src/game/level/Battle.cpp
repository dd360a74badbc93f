/*
 * Registers the battle component and takes its arena choices from DataManager.
 */
#include "game/level/Battle.h"

#include "engine/content/Reflection.h"
#include "game/battle/Unit.h"
#include "game/data/DataManager.h"

ENGINE_REGISTER_TYPE(Battle)

const std::vector<std::string>& Battle::GetArenaIds() {
    return DataManager::Instance()->ArenaIds;
}
