/*
 * Registers the idle state, which supplies a key and no movement.
 */
#include "game/hole/HoleIdle.h"

ENGINE_REGISTER_TYPE(HoleIdle)
