/*
 * Registers the integer event asset with the engine's type system.
 */
#include "framework/Events/IntGameEvent.h"

ENGINE_REGISTER_TYPE(Tavo::Events::IntGameEvent)
