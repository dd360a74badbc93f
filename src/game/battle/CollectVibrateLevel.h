#pragma once
#include "engine/content/Enum.h"

// Strength of the vibration when the hole swallows an item.
ENGINE_ENUM(CollectVibrateLevel, One = 0, Two = 1, Three = 2)
