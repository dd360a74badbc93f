// Building levels and battles from their layouts.
#include <vector>

#include "LevelFixture.h"
#include "engine/core/Paths.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/Layers.h"
#include "game/battle/Unit.h"
#include "game/data/Profile.h"
#include "game/hole/MoneyItem.h"
#include "game/level/Arena.h"
#include "game/level/Battle.h"
#include "game/level/Level.h"

using namespace level_testing;
using engine::Vector3;

namespace {

// The IDs keep the order of Armies, so comparing the lists checks the order of placement as well
// as the selection.
std::vector<int> PlacementIds(const Level& level) {
    std::vector<int> ids;
    for (const auto& u : level.Armies) ids.push_back(u->levelInstanceID);
    return ids;
}

}  // namespace

TEST_F(LevelTest, NormalLevelPlacesItsArmyLeavesOutTakenGemBoysAndCountsTheEnemies) {
    BuildScene();
    struct Case {
        std::vector<int> taken;
        std::vector<int> placed;
        bool hasGemBoy;
    };
    // IDs 11 and 12 are the gem boys, and a taken one is left out of the level. The flag stays
    // true while at least one remains: with 12 taken, 11 is still placed, and only taking both
    // clears it. Units 101 and 102 are placed in every case.
    const Case cases[] = {
        {{}, {101, 11, 102, 12}, true},
        {{12}, {101, 11, 102}, true},
        {{11, 12}, {101, 102}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taken));
        // The log is emptied for each case so that the messages checked below must come from this
        // load.
        log.Clear();
        // The profile is consulted during loading, so the taken IDs have to be set before
        // LoadLevel.
        Profile::Instance().CollectedGemBoyIds() = c.taken;
        Level* level = loader->LoadLevel("Level01", "Battle01");

        EXPECT_EQ(level->gameObject()->name, "Level01");
        EXPECT_EQ(level->transform()->parent(), nullptr);
        EXPECT_EQ(PlacementIds(*level), c.placed);
        EXPECT_EQ(level->HasGemBoy, c.hasGemBoy);
        // Units that are left out must not exist at all, not even as inactive children.
        EXPECT_EQ(level->transform()->childCount(), static_cast<int>(c.placed.size()));
        EXPECT_FALSE(level->IsLevelBonus());
        EXPECT_EQ(level->ItemCount(), static_cast<int>(c.placed.size()));
        EXPECT_EQ(level->TotalCoin, 0);
        // Enemies only: Viking 2.5 -> 2 (twice), Tank 3.5 -> 4, rounded half to even.
        EXPECT_EQ(level->TotalPower, 8);
        EXPECT_TRUE(log.Contains("Load Battle: Battle01"));
        EXPECT_TRUE(log.Contains("Level Total Power: 8"));
        // LoadLevel already reads the battle layout, since the level's total power is summed from
        // its enemies. The loader keeps the name and the layout for a later LoadBattle.
        EXPECT_EQ(loader->battleName, "Battle01");
        EXPECT_EQ(loader->battleJson.jsonUnits.size(), 3u);
    }

    // The last load, placement by placement: layout scale x FixScale, facing the camera, in
    // hole mode on the army layer.
    Level* level = loader->LoadLevel("Level01", "Battle01");
    // The profile still holds the last case's taken IDs, so Armies[0] is unit 101 and Armies[1] is
    // unit 102.
    Unit* first = level->Armies[0].get();
    EXPECT_EQ(level->HoleMapType, HoleMapType::Map03);
    EXPECT_EQ(first->transform()->parent(), level->transform());
    EXPECT_TRUE(Near(first->transform()->localScale(), Vector3(1.2f)));             // 1.5 x 0.8
    EXPECT_TRUE(Near(level->Armies[1]->transform()->localScale(), Vector3(0.8f)));  // 1 x 0.8
    EXPECT_TRUE(Near(first->transform()->localPosition(), Vector3(1, 0, 2)));
    EXPECT_TRUE(Near(first->transform()->localEulerAngles(), Vector3(0, 180, 0)));
    // Hole mode means a solid collider and no navigation agent, so physics can move the unit.
    // Battle mode turns the collider into a trigger, as the battle test checks.
    EXPECT_EQ(first->currentMode, Unit::Mode::Hole);
    EXPECT_FALSE(first->Agent()->enabled());
    EXPECT_FALSE(first->GetComponent<engine::Collider>()->isTrigger());
    EXPECT_EQ(first->gameObject()->layer(), Layers::Army);

    // HoleMapType 2 shows every Map03, and only those.
    EXPECT_TRUE(MapShown("Map03"));
    EXPECT_TRUE(MapShown("Map03Night"));
    EXPECT_FALSE(MapShown("Map01"));
}

TEST_F(LevelTest, BonusLevelCountsItsMoneyAndNeedsNoBattle) {
    BuildScene();
    // There is no Battle02: a level with money items never reads it.
    Level* level = loader->LoadLevel("Level02", "Battle02");

    // Money items in the layout are what make a level a bonus level; the battle name passed in has
    // no influence.
    EXPECT_TRUE(level->IsLevelBonus());
    EXPECT_FALSE(log.Contains("Load Battle:"));
    EXPECT_TRUE(loader->battleName.empty());
    ASSERT_EQ(level->MoneyItems.size(), 3u);
    EXPECT_EQ(level->MoneyItems[0]->ID, "Coin");
    EXPECT_EQ(level->MoneyItems[1]->ID, "Chest");
    EXPECT_EQ(level->MoneyItems[2]->ID, "Coin");
    // Three money items and one army unit: both kinds count as items to swallow, though only the
    // money counts towards the total below.
    EXPECT_EQ(level->ItemCount(), 4);
    EXPECT_EQ(level->TotalCoin, 150);
    EXPECT_EQ(level->TotalPower, 150);  // the army unit's power does not count
    EXPECT_TRUE(log.Contains("Level Total Power: 150"));

    // Money items take the layout scale as it is; army units are scaled by their kind.
    MoneyItem* coin = level->MoneyItems[0].get();
    EXPECT_TRUE(Near(coin->transform()->localScale(), Vector3(1.5f)));
    EXPECT_TRUE(Near(coin->transform()->localPosition(), Vector3(2, 0, 2)));
    EXPECT_TRUE(Near(coin->transform()->localEulerAngles(), Vector3(0, 180, 0)));
    EXPECT_EQ(coin->transform()->parent(), level->transform());
    // A kinematic body is not moved by gravity or contacts, so the item stays where the layout put
    // it.
    EXPECT_TRUE(coin->GetComponent<engine::Rigidbody>()->isKinematic());
    // A layout scale of 1 times the kind's 0.8, unlike the coin, whose 1.5 is used unchanged.
    EXPECT_TRUE(Near(level->Armies[0]->transform()->localScale(), Vector3(0.8f)));

    EXPECT_TRUE(MapShown("Map01"));
    EXPECT_FALSE(MapShown("Map03"));
}

TEST_F(LevelTest, BattleBuildsTheEnemiesOnAnArenaTheyCanWalk) {
    BuildScene();
    // This has to come before LoadBattle, which takes no arguments and works from the battle name
    // and layout stored by this call.
    Level* level = loader->LoadLevel("Level01", "Battle01");
    Battle* battle = loader->LoadBattle();

    EXPECT_EQ(battle->gameObject()->name, "Battle01");
    EXPECT_EQ(battle->ArenaID, "Arena01");
    EXPECT_TRUE(log.Contains("Load Arena: Arena01"));
    // Stops the test here if the arena is missing, because GetChild(0) on the next line relies on
    // it.
    ASSERT_EQ(arenaManager->transform()->childCount(), 1);
    Arena* arena = arenaManager->transform()->GetChild(0)->gameObject()->GetComponent<Arena>();
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->ID, "Arena01");

    ASSERT_EQ(battle->Enemies.size(), 3u);
    Unit* viking = battle->Enemies[0].get();
    EXPECT_EQ(viking->ID(), "Viking");
    EXPECT_EQ(battle->Enemies[2]->ID(), "Tank");
    EXPECT_EQ(viking->Team(), Team::Enemy);
    EXPECT_EQ(viking->transform()->parent(), battle->transform());
    // The layout scale exactly: neither the kind's FixScale nor the template's scale 2.
    EXPECT_TRUE(Near(viking->transform()->localScale(), Vector3(1.5f)));
    EXPECT_TRUE(Near(viking->transform()->localPosition(), Vector3(-3, 0, -3)));
    EXPECT_TRUE(Near(viking->transform()->localEulerAngles(), Vector3(0, 180, 0)));

    // Into battle: the creation scale (2) times inBattleScale (0.8), on the navmesh just built.
    viking->SetMode(Unit::Mode::Battle);
    // Battle mode sets the scale anew: 2 x 0.8 = 1.6 replaces the layout's 1.5 instead of
    // multiplying it.
    EXPECT_TRUE(Near(viking->transform()->localScale(), Vector3(1.6f)));
    EXPECT_TRUE(viking->GetComponent<engine::Collider>()->isTrigger());
    EXPECT_EQ(viking->gameObject()->layer(), Layers::Enemy);
    engine::NavMeshAgent* agent = viking->Agent();
    // An agent can only plan a path from a place on the navmesh, so the destination is set after
    // this holds.
    ASSERT_TRUE(agent->isOnNavMesh());
    const Vector3 target(-3, 0, 9);  // behind the rock
    ASSERT_TRUE(agent->SetDestination(target));
    // A complete path reaches the target itself; a partial one would end at the nearest point the
    // agent can get to.
    EXPECT_EQ(agent->pathStatus(), engine::NavMeshPathStatus::PathComplete);
    // Having a path is not enough, so the unit must really walk it. It starts 12 units from the
    // target, and coming within 1.5 counts as arrival; the cap of 60 * 20 = 1200 keeps a stuck
    // agent from hanging the test.
    EXPECT_TRUE(
        RunUntil([&] { return glm::length(viking->transform()->position() - target) < 1.5f; }, 60 * 20));

    // A swallowed soldier joins in the same way, firing its template's hook.
    Unit* ninja = level->Armies[0].get();
    ninja->SetMode(Unit::Mode::Battle);
    EXPECT_TRUE(Near(ninja->transform()->localScale(), Vector3(0.5f)));  // replaces 1.2
    EXPECT_TRUE(ninja->transform()->Find("Banner")->gameObject()->activeSelf());
    EXPECT_EQ(ninja->gameObject()->layer(), Layers::Army);
    EXPECT_TRUE(ninja->Agent()->isOnNavMesh());
}

TEST_F(LevelTest, ContentFaultsStopTheLevelNamingTheFileTheEntryAndTheFix) {
    BuildScene();
    // The messages quote the full file path, so the expected texts are built from the same assets
    // root that the loader reads.
    const std::string dir = engine::Paths::AssetsDir() + "/LevelDatas/";
    struct Case {
        const char* level;
        const char* battle;
        std::string message;
    };
    // All of these fail inside LoadLevel, including the two whose fault lies in the battle file,
    // because the level load reads that file and looks up its units' stats to sum the power.
    const Case cases[] = {
        {"Level42", "Battle01", dir + "Level42.json: Level42 text not found!"},
        {"Level03", "Battle01", dir + "Level03.json: $.jsonUnits[2].positionX: expected a number, got \"left\""},
        {"Level06", "Battle04", dir + "Battle04.json: Battle04 text not found!"},
        {"Level05", "Battle01",
         dir + "Level05.json: $.jsonUnits[1].unitID: Not Exist Army in resource : Rambo; add the template "
               "Armies/Rambo.json or use a unit id that has one"},
        {"Level06", "Battle07",
         dir + "Battle07.json: $.jsonUnits[1].unitID: The given key 'Rambo' was not present in the "
               "dictionary.; add UnitStats/Rambo.json with \"UnitID\": \"Rambo\""},
        {"Level08", "Battle01",
         dir + "Level08.json: $.moneyItems[0].unitID: The given key 'Ruby' was not present in the "
               "dictionary.; use the ID of a money-item template the MoneyItemFactory lists (its \"templates\" "
               "in Scenes/Gameplay.json)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The texts are compared in full, so rewording an error or its advice means updating this
        // table.
        EXPECT_EQ(ThrownMessage([&] { loader->LoadLevel(c.level, c.battle); }), c.message);
    }

    // This level loads without error: the unit's stats are known, and the enemy template is needed
    // only when the battle is built. The fault therefore appears in LoadBattle, which looks for
    // the unit ID with "Enemy" added.
    loader->LoadLevel("Level06", "Battle06");
    EXPECT_EQ(ThrownMessage([&] { loader->LoadBattle(); }),
              dir + "Battle06.json: $.jsonUnits[0].unitID: Not Exist Army in resource : NinjaEnemy; add the "
                    "template Enemies/NinjaEnemy.json or use a unit id that has one");
    EXPECT_EQ(ThrownMessage([&] { loader->LoadBattleJson("Battle99"); }),
              dir + "Battle99.json: Battle99 text not found!");

    // An id that is no unit kind at all, a path the resources refuse, an arena that is not
    // there: each names the entry, and a huge id is quoted only as a prefix.
    const std::string huge(1 << 20, 'x');
    // Inside this test the local struct hides the game's Battle class.
    struct Battle {
        std::string arena, unit, expected;
    };
    // The last entry pairs a missing arena with "Ninja", whose enemy template is missing as well.
    // The message names the arena, so that is checked before the units.
    const Battle battles[] = {
        {"Arena01", "Ninjaa", "$.jsonUnits[0].unitID: Not Exist Army in resource : NinjaaEnemy; \"Ninjaa\" is not a unit kind; use one of: Boss1Mat, "},
        {"Arena01", "../Ninja", "$.jsonUnits[0].unitID: refused resource path \"Enemies/../NinjaEnemy\": it climbs out"},
        {"Arena01", huge, "$.jsonUnits[0].unitID: Not Exist Army in resource : xxx"},
        {"Arena09", "Ninja", "$.ArenaID: no arena \"Arena09\" under Arenas/; use one of DataManager.json's ArenaIds"},
    };
    for (const Battle& b : battles) {
        SCOPED_TRACE(b.expected);
        // Only the layout in memory is replaced. The loader still has Battle06 as its current
        // battle, which is why each message starts with that file's path.
        loader->battleJson.ArenaID = b.arena;
        // Leaves exactly one default entry, so a unit fault can only be reported at index 0.
        loader->battleJson.jsonUnits.assign(1, JsonUnit{});
        loader->battleJson.jsonUnits[0].unitID = b.unit;
        const std::string message = ThrownMessage([&] { loader->LoadBattle(); });
        // A result of 0 means the message starts with the expected text; what follows, such as the
        // list of unit kinds, is left open.
        EXPECT_EQ(message.rfind(dir + "Battle06.json: " + b.expected, 0), 0u) << message;
        // Holds for the huge ID too, which proves that it was cut and not copied whole into the
        // message.
        EXPECT_LT(message.size(), 1500u);
    }
}
