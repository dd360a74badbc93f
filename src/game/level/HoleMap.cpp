/*
 * Registers the hole map component; its behaviour sits in the header.
 */
#include "game/level/HoleMap.h"

ENGINE_REGISTER_TYPE(HoleMap)
