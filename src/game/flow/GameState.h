/*
 * Keys of the game's state machine, with explicit values from 0 to 6.
 */
#pragma once
#include "engine/content/Enum.h"

ENGINE_ENUM(GameState, Prepare = 0, Menu = 1, Hole = 2, Battle = 3, Win = 4, Lose = 5, BetwenningHoleAndBattle = 6)
