#pragma once
#include "engine/content/Enum.h"

// The keys of the hole's movement machine.
ENGINE_ENUM(HoleState, Idle = 0, Moving = 1)
