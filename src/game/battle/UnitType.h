#pragma once
#include "engine/content/Enum.h"

// Kind of fighter; sets the navigation avoidance priority when a battle starts.
ENGINE_ENUM(UnitType, Melee = 0, Range = 1, Boss = 2)
