#pragma once
#include "engine/content/Enum.h"

// The side a unit fights on; fixed per template.
ENGINE_ENUM(Team, Army = 0, Enemy = 1)
