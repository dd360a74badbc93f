/*
 * Registers NoAnimator with the engine; its behaviour is all inline.
 */
#include "game/battle/animation/NoAnimator.h"

ENGINE_REGISTER_TYPE(NoAnimator)
