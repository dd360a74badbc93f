#pragma once
// The configuration of one unit kind, one asset per kind under "UnitStats". Ranges are the
// values the editor allows; the loader (AssetManager) enforces only the id rules.
#include <array>
#include <string>

#include "engine/content/Reflection.h"
#include "game/battle/CollectVibrateLevel.h"
#include "game/battle/UnitIds.h"
#include "game/battle/UnitType.h"

class UnitStats : public engine::ScriptableObject {
    ENGINE_ASSET(UnitStats)
public:
    std::string UnitID;  // one of UnitIds::Names, unique among all stats
    ::UnitType unitType = ::UnitType::Melee;
    int Damage = 1;                   // 0..9999, one hit
    int Health = 1;                   // 1..50000
    int AttackRange = 1;              // 0..20 world units: stopping distance and attack reach
    float AttackAnimationSpeed = 1;   // 0..5
    float BetweenAttackDuration = 0;  // kept with the asset; nothing reads it
    float MoveSpeed = 1;              // 0..20, agent speed
    float Xp = 1;                     // XP the hole gains by swallowing the unit
    int SortingIndex = 0;             // order key of swallowed items
    int KillCoin = 10;                // coins for killing an enemy of this kind
    float inBattleScale = 1;          // 0..1, factor on the creation scale in battle
    ::CollectVibrateLevel VibrateLevel = ::CollectVibrateLevel::One;
    float RagdollPercent = 1;  // 0..1, factor on the death push
    float ShadowScale = 1;     // 0..8
    bool IsGemBoy = false;     // swallowed for gems, never fights
    int BonusGem = 0;          // gems a gem boy gives
    bool UsingRagdoll = true;
    float Power = 1;       // contribution to the level's power
    float FixScale = 1;    // 0.01..50, factor on the layout scale on the hole map
    bool IsSuper = false;  // elite: front row, highest avoidance priority

    // The editor's choice list for UnitID.
    static const std::array<const char*, 59>& ArmyNames() { return UnitIds::Names; }

    static void Reflect(engine::TypeBuilder<UnitStats>& t) {
        t.Field("UnitID", &UnitStats::UnitID)
            .Field("unitType", &UnitStats::unitType)
            .Field("Damage", &UnitStats::Damage)
            .Range(0, 9999)
            .Field("Health", &UnitStats::Health)
            .Range(1, 50000)
            .Field("AttackRange", &UnitStats::AttackRange)
            .Range(0, 20)
            .Field("AttackAnimationSpeed", &UnitStats::AttackAnimationSpeed)
            .Range(0, 5)
            .Field("BetweenAttackDuration", &UnitStats::BetweenAttackDuration)
            .Field("MoveSpeed", &UnitStats::MoveSpeed)
            .Range(0, 20)
            .Field("Xp", &UnitStats::Xp)
            .Field("SortingIndex", &UnitStats::SortingIndex)
            .Field("KillCoin", &UnitStats::KillCoin)
            .Field("inBattleScale", &UnitStats::inBattleScale)
            .Range(0, 1)
            .Field("VibrateLevel", &UnitStats::VibrateLevel)
            .Field("RagdollPercent", &UnitStats::RagdollPercent)
            .Range(0, 1)
            .Field("ShadowScale", &UnitStats::ShadowScale)
            .Range(0, 8)
            .Field("IsGemBoy", &UnitStats::IsGemBoy)
            .Field("BonusGem", &UnitStats::BonusGem)
            .Field("UsingRagdoll", &UnitStats::UsingRagdoll)
            .Field("Power", &UnitStats::Power)
            .Field("FixScale", &UnitStats::FixScale)
            .Range(0.01, 50)
            .Field("IsSuper", &UnitStats::IsSuper);
    }
};
