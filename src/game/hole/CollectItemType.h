#pragma once
#include "engine/content/Enum.h"

// What the hole swallowed.
ENGINE_ENUM(CollectItemType, MoneyItem = 0, Army = 1, GemBoy = 2)
