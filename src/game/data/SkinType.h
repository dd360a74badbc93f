#pragma once
// The hole skins. Saved records store the integer, so the values never change.
#include "engine/content/Enum.h"

ENGINE_ENUM(SkinType, None = 0, BiNgo = 1, ConLon = 2, GauTruc = 3, Kitty = 4, HoDen = 5, Huggy = 6,
            Rainbow = 7, Shark = 8, Element_Dark = 9, Element_Earth = 10, Element_Fire = 11,
            Element_Light = 12, Element_Nature = 13, Element_Water = 14, Pro_Dracula = 15, Pro_Grimace = 16,
            Pro_Huggy = 17, Pro_Spider = 18, Pro_Zombie = 19, Pro_Venom = 20)
