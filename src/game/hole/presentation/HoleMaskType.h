#pragma once
#include "engine/content/Enum.h"

// The spotlight's shape.
ENGINE_ENUM(HoleMaskType, Circle = 0, Retangle = 1)
