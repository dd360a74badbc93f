/*
 * Registers the settings asset type, whose fields its header reflects.
 */
#include "game/data/GameSetting.h"

ENGINE_REGISTER_TYPE(GameSetting)
