#pragma once
// Turns a level's layout files into scene objects: the Level on the hole map at once, the
// Battle when the battle is set up. The game controller owns one loader and calls it with the
// layout names (DataManager's GetLevelNameForLevel / GetBattleNameFromLevel, or its test
// names).
//
// What the content must provide:
//  - A unit template ("Armies/<id>" for the player's side, "Enemies/<id>Enemy" for
//    defenders, <id> one of UnitIds::Names) is a prefab whose root carries a Unit
//    ("Stats": "@UnitStats/<id>", "team": "Army" or "Enemy", optional
//    "waittingAttackForNextAction" and the event hooks onHit, onDead, onSetModeBattle,
//    OnFreezing, OnUnFreeze, OnAttackUnitEvent), a NavMeshAgent, a Rigidbody and one collider
//    (Capsule, Box or Sphere); its root scale is the unit's size in battle (times
//    Stats.inBattleScale) and the model, animator and attack handler go in children. The
//    stats asset "UnitStats/<id>.json" has "UnitID": "<id>", unique among all stats.
//  - A money-item template (listed in MoneyItemFactory.templates) is a prefab whose root
//    carries a MoneyItem ("data": "@MoneyItemData/<kind>", "ID": the id layouts use as
//    unitID), a collider and a Rigidbody (made kinematic when the item is created).
//  - An arena ("Arenas/<id>") is a prefab whose root carries an Arena ("ID": "<id>") and,
//    anywhere below, the walkable ground and obstacles as navigation geometry (NavBoxSource
//    with "walkable": true / false); the ArenaManager's NavMeshSurface builds from them.
//  - A hole map is an object of the gameplay scene whose root carries a HoleMap ("Type":
//    "Map01".."Map04" or 0..3) and is listed in the HoleMapManager's "maps".
//  - A pool is a child of the PoolManager's object carrying a Pool ("ID", "objectToPool": a
//    prefab path, "amountToPool", "hideInHierarchy", "isParent").
//  - Layouts: JsonLevel.h gives the format of "LevelDatas/LevelNN" and "LevelDatas/BattleNN".
#include <string>

#include "engine/core/Object.h"
#include "game/level/JsonLevel.h"

class ArenaManager;
class Battle;
class HoleMapManager;
class Level;
class MoneyItemFactory;
class UnitFactory;

class LevelLoader {
public:
    LevelLoader(UnitFactory& unitFactory, MoneyItemFactory& moneyItemFactory, HoleMapManager& holeMapManager,
                ArenaManager& arenaManager);

    // The battle layout read by the last LoadLevel of a non-bonus level (or LoadBattleJson).
    std::string battleName;
    JsonBattle battleJson;

    // Builds the level of layout `levelName` under a new root named after it, leaving out the
    // gem boys the profile remembers as taken, and shows its hole map. For a level without
    // money items it also reads the battle layout `battleLayoutName` and counts the enemies'
    // power; a bonus level never reads it. Logs "Level Total Power: <n>".
    // A missing layout throws "<name> text not found!".
    Level* LoadLevel(const std::string& levelName, const std::string& battleLayoutName);
    // Reads battle layout `name` into battleName and battleJson; logs "Load Battle: <name>".
    void LoadBattleJson(const std::string& name);
    // Builds the enemies of battleJson under a new root named battleName and loads its arena.
    Battle* LoadBattle();

    // The text of "LevelDatas/<name>"; throws "<name> text not found!" when missing.
    static std::string ReadLayout(const std::string& name);
    // Round half to even, as the power sums count.
    static int RoundPower(float power);

private:
    engine::Ref<UnitFactory> unitFactory;
    engine::Ref<MoneyItemFactory> moneyItemFactory;
    engine::Ref<HoleMapManager> holeMapManager;
    engine::Ref<ArenaManager> arenaManager;
};
