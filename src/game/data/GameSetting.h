#pragma once
// Physics, movement and presentation constants (assets/GameSetting.json).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Curve.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "framework/Singletons/ResourceConfig.h"

class Unit;

// The battle's placement grid: rows of at most MaxWidth units, centred on the start point.
struct BattleGrid {
    int MaxWidth = 8;
    float spacingX = 0;  // world units between neighbours in a row
    float spacingZ = 0;  // world units between rows

    BattleGrid() = default;
    BattleGrid(int width, float spacingX, float spacingZ)
        : MaxWidth(width), spacingX(spacingX), spacingZ(spacingZ) {}

    // About sqrt(n) to a row (at most MaxWidth), rows centred on `start` along +x and
    // stacked backwards (-z), in list order. Logs "xWidth: <row width>". Defined with the
    // battle code.
    void PlaceUnits(const std::vector<Unit*>& units, const engine::Vector3& start) const;
    // PlaceUnits on the game setting's grid.
    static void Place(const std::vector<Unit*>& units, const engine::Vector3& start);

    static void Reflect(engine::TypeBuilder<BattleGrid>& t) {
        t.Field("MaxWidth", &BattleGrid::MaxWidth)
            .Field("spacingX", &BattleGrid::spacingX)
            .Field("spacingZ", &BattleGrid::spacingZ);
    }
};

// A detail level of the baked unit animations: beyond `distance` the clip plays at `frameRate`.
struct UnitLODLevel {
    float distance = 0;
    int frameRate = 30;

    static void Reflect(engine::TypeBuilder<UnitLODLevel>& t) {
        t.Field("distance", &UnitLODLevel::distance).Field("frameRate", &UnitLODLevel::frameRate);
    }
};

class GameSetting : public Tavo::Utils::ResourceConfig<GameSetting> {
    ENGINE_ASSET(GameSetting)
public:
    ::BattleGrid BattleGrid;
    int64_t slightIntensityVibration = 100;  // milliseconds
    int64_t mediumIntensityVibration = 500;
    int64_t heavyIntensityVibration = 1000;
    float ArmyBattleOffset = 5;                      // world units behind the arena centre
    float RefuseButtonFadeDuration = 0.5f;           // seconds
    engine::Vector2 UnitDeadKnockbackForce{10, 30};  // range of the dying unit's push
    engine::Vector2 UnitDeadUpForce{10, 30};
    std::string WhiteTexture;    // texture name
    int levelSizeForBonus = 3;   // size-upgrade level of the hole in a bonus level
    int levelTimeForBonus = 25;  // round seconds of a bonus level
    bool usingLOD = false;
    std::vector<UnitLODLevel> UnitLODLevels;
    engine::Color ButtonDisableColor = engine::Color::Clear();
    float GravityHole = 100;   // downward acceleration during the hole round
    float GravityBattle = 30;  // ... and during the battle
    float FallForce = 300;
    float increamentPowerProgress = 0.1f;  // the power bar fills at (1 + this) x the level's power
    float HoleSpeed = 10;                  // world units per second
    float HoleBoosterSpeed = 15;           // ... with the speed booster
    engine::AnimationCurve incrementSpeedBySizeCurve;  // over [0, 1]: smallest to largest size
    float increamentSpeedAmount = 5;                   // units per second at curve value 1
    float normalHoleForce = 0.1f;                      // pull per unit of offset inside the opening
    float magnetlHoleForce = 0.1f;                     // flat pull outside the opening

    static void Reflect(engine::TypeBuilder<GameSetting>& t) {
        t.Field("BattleGrid", &GameSetting::BattleGrid)
            .Field("slightIntensityVibration", &GameSetting::slightIntensityVibration)
            .Field("mediumIntensityVibration", &GameSetting::mediumIntensityVibration)
            .Field("heavyIntensityVibration", &GameSetting::heavyIntensityVibration)
            .Field("ArmyBattleOffset", &GameSetting::ArmyBattleOffset)
            .Field("RefuseButtonFadeDuration", &GameSetting::RefuseButtonFadeDuration)
            .Field("UnitDeadKnockbackForce", &GameSetting::UnitDeadKnockbackForce)
            .Field("UnitDeadUpForce", &GameSetting::UnitDeadUpForce)
            .Field("WhiteTexture", &GameSetting::WhiteTexture)
            .Field("levelSizeForBonus", &GameSetting::levelSizeForBonus)
            .Field("levelTimeForBonus", &GameSetting::levelTimeForBonus)
            .Field("usingLOD", &GameSetting::usingLOD)
            .Field("UnitLODLevels", &GameSetting::UnitLODLevels)
            .Field("ButtonDisableColor", &GameSetting::ButtonDisableColor)
            .Field("GravityHole", &GameSetting::GravityHole)
            .Field("GravityBattle", &GameSetting::GravityBattle)
            .Field("FallForce", &GameSetting::FallForce)
            .Field("increamentPowerProgress", &GameSetting::increamentPowerProgress)
            .Field("HoleSpeed", &GameSetting::HoleSpeed)
            .Range(0, 1000)
            .Field("HoleBoosterSpeed", &GameSetting::HoleBoosterSpeed)
            .Range(0, 1000)
            .Field("incrementSpeedBySizeCurve", &GameSetting::incrementSpeedBySizeCurve)
            .Field("increamentSpeedAmount", &GameSetting::increamentSpeedAmount)
            .Field("normalHoleForce", &GameSetting::normalHoleForce)
            .Field("magnetlHoleForce", &GameSetting::magnetlHoleForce);
    }
};
