#pragma once
#include "engine/content/Enum.h"

// Which of the scene's hole maps a level shows.
ENGINE_ENUM(HoleMapType, Map01 = 0, Map02 = 1, Map03 = 2, Map04 = 3)
