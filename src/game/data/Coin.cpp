/*
 * Registers the coin marker component with the engine's type registry.
 */
#include "game/data/Coin.h"

ENGINE_REGISTER_TYPE(Coin)
