/*
 * Holds the fixed table of unit kind ids and answers whether a given string is one of them by
 * scanning that table.
 */
#include "game/battle/UnitIds.h"

// The size 59 is repeated in the header, so a new id means changing both. Too many names do not
// compile; too few leave null pointers at the end, which Contains must not compare against.
const std::array<const char*, 59> UnitIds::Names = {
    "Boss1Mat",         "Boss1Mat2",         "BossSamurai",          "BossSamurai2",     "BossRobot",
    "BossRobot2",       "BonusPig",          "Canon",                "Canon2",           "ChienBinhGun",
    "ChienBinhGun2",    "ChienBinhNemBomb",  "ChienBinhNemBomb2",    "ChienBinhNemBombSuper",
    "ChienBinhNemBombSuper2",                "GemBoy",               "LaMa",             "LaMa2",
    "LaMaFake",         "LaMaSuper",         "LaMaSuper2",           "LaMaNgua",         "LaMaNgua2",
    "MayBanDa",         "MayBanDa2",         "Ninja",                "Ninja2",           "Rambo",
    "Rambo2",           "RamboSuper",        "RamboSuper2",          "SamuraiCung",      "SamuraiCung2",
    "SamuraiCungSuper", "SamuraiSung",       "SamuraiSung2",         "SamuraiSungSuper", "SamuraiSungSuper2",
    "SamuraiKiem",      "SamuraiKiem2",      "SamuraiKiem3",         "SamuraiKiemSuper", "SamuraiKiemSuper2",
    "SamuraiBomb",      "SamuraiBomb2",      "ThoDanCung",           "ThoDanCung2",      "ThoDanCungFake",
    "TienSuGiao",       "TienSuGiaoBig",     "TienSuNemDa",          "TienSuNemDa2",     "TienSuNemDa2Big",
    "TienSuNemDaFake",  "Tank",              "Tank2",                "Viking",           "VikingFake",
    "Viking2",
};

// A linear scan, so the order of the table does not matter. The match is case-sensitive and whole:
// "Ninja2" is found, "ninja" and an empty id are not.
bool UnitIds::Contains(std::string_view unitId) {
    for (const char* n : Names)
        if (unitId == n) return true;
    return false;
}
