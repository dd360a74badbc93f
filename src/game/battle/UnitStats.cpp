/*
 * Registers the UnitStats asset type, whose fields Reflect lists, with the engine.
 */
#include "game/battle/UnitStats.h"

ENGINE_REGISTER_TYPE(UnitStats)
