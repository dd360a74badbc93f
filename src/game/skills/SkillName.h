#pragma once
// The battle skills a level may offer before its fight; content names them ("Meteor").
#include "engine/content/Enum.h"

ENGINE_ENUM(SkillName, Meteor = 0, IceFreeze = 1, ThunderStrike = 2, CallForBackup = 3, CallForBackup2 = 4,
            CallForBackup3 = 5)
