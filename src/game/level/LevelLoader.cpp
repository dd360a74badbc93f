/*
 * Builds a level and then its battle from layout files. LoadLevel places the units and money
 * items, and for a level without money items also reads the battle layout to add up the enemies'
 * power. That layout stays in battleJson and battleName, which LoadBattle later uses to load the
 * arena and create the enemies, so LoadBattleJson must have succeeded first. Content faults are
 * rethrown with the layout file and entry they came from.
 */
#include "game/level/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/content/JsonText.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitIds.h"
#include "game/data/Profile.h"
#include "game/hole/MoneyItem.h"
#include "game/level/ArenaManager.h"
#include "game/level/AssetManager.h"
#include "game/level/Battle.h"
#include "game/level/HoleMapManager.h"
#include "game/level/Level.h"
#include "game/level/MoneyItemFactory.h"
#include "game/level/UnitFactory.h"

namespace {

// Turns a reference whose object has been destroyed into a named error instead of a null
// dereference.
template <class T>
T& Live(const engine::Ref<T>& ref, const char* what) {
    if (!ref) throw std::logic_error(std::string("LevelLoader: the ") + what + " is gone");
    return *ref;
}

// Builds one entry of a layout. The factories' own messages name only the id; a fault here
// names the layout file, the entry's JSON path and what to change. A template that is itself
// broken already names its own file and passes through.
template <class F>
decltype(auto) BuildEntry(const std::string& file, const std::string& path, const std::string& fix, F&& build) {
    try {
        return build();
    } catch (const engine::ContentError& e) {
        // A filled file name means the error already points at its real source, so rewrapping
        // would blame the layout instead.
        if (!e.file.empty()) throw;
        throw engine::ContentError(file, path, engine::Excerpt(std::string(e.what()), 200) + "; " + fix);
    } catch (const std::runtime_error& e) {
        throw engine::ContentError(file, path, engine::Excerpt(std::string(e.what()), 200) + "; " + fix);
    } catch (const std::out_of_range& e) {
        throw engine::ContentError(file, path, engine::Excerpt(std::string(e.what()), 200) + "; " + fix);
    }
}

std::string LayoutFile(const std::string& name) {
    return engine::Resources::FilePath("LevelDatas/" + name);
}

// For list "jsonUnits" and index 2 this gives "$.jsonUnits[2].unitID".
std::string EntryPath(const char* list, size_t i) {
    return std::string("$.") + list + "[" + std::to_string(i) + "].unitID";
}

// What to change when a layout names a unit the content cannot build.
std::string UnitFix(const std::string& id, const std::string& templatePath) {
    // An unknown id gets the list of valid kinds; a known one can only lack its template, so the
    // advice names the file to add.
    if (!UnitIds::Contains(id)) {
        std::string kinds;
        for (const char* name : UnitIds::Names) kinds += (kinds.empty() ? "" : ", ") + std::string(name);
        return engine::Excerpt(engine::Json(id)) + " is not a unit kind; use one of: " + kinds;
    }
    return "add the template " + templatePath + ".json or use a unit id that has one";
}

// Placed objects face the camera: 180 degrees about y.
void Place(engine::Transform* t, const JsonUnit& entry, float scale) {
    t->setLocalScale(engine::Vector3(scale, scale, scale));
    t->setLocalPosition(entry.GetPosition());
    t->setLocalEulerAngles(engine::Vector3(0, 180, 0));
}

}  // namespace

LevelLoader::LevelLoader(UnitFactory& unitFactory, MoneyItemFactory& moneyItemFactory,
                         HoleMapManager& holeMapManager, ArenaManager& arenaManager)
    : unitFactory(&unitFactory),
      moneyItemFactory(&moneyItemFactory),
      holeMapManager(&holeMapManager),
      arenaManager(&arenaManager) {}

std::string LevelLoader::ReadLayout(const std::string& name) {
    auto text = engine::Resources::LoadText("LevelDatas/" + name);
    if (!text) throw engine::ContentError(LayoutFile(name), "", name + " text not found!");
    return *text;
}

// Rounds to the nearest integer, with halves going to the even neighbour: 2.5 gives 2, 3.5 gives 4
// and 2.6 gives 3. Because floor is used, -2.5 starts from -3 with a difference of 0.5 and, -3
// being odd, ends at -2.
int LevelLoader::RoundPower(float power) {
    const double f = std::floor(power);
    const double diff = static_cast<double>(power) - f;
    double r = f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0)) r = f + 1;
    return static_cast<int>(r);
}

Level* LevelLoader::LoadLevel(const std::string& levelName, const std::string& battleLayoutName) {
    const std::string file = LayoutFile(levelName);
    // Parsed before the root is created, so a malformed layout leaves no empty level object in the
    // world.
    const JsonLevel json = JsonLevel::Parse(ReadLayout(levelName), file);

    engine::GameObject* root = engine::World::Get().CreateGameObject(levelName);
    Level* level = root->AddComponent<Level>();
    level->HoleMapType = json.HoleMapType;

    // Gem boys taken in an earlier play of this level stay away.
    const std::vector<int>& taken = Profile::Instance().CollectedGemBoyIds();
    int gemBoys = 0;
    // Holds indices into the layout, not copies, so error paths keep the file's numbering: if
    // entry 0 is a taken gem boy, a fault in the next one is still reported as jsonUnits[1].
    std::vector<size_t> kept;
    for (size_t i = 0; i < json.jsonUnits.size(); ++i) {
        const JsonUnit& entry = json.jsonUnits[i];
        if (entry.unitID == UnitIds::GEM_BOY) {
            // Taken gem boys are matched by instanceID, so that value has to stay the same for an
            // entry across edits of the layout.
            if (std::find(taken.begin(), taken.end(), entry.instanceID) != taken.end()) continue;
            ++gemBoys;
        }
        kept.push_back(i);
    }

    level->Armies.clear();
    UnitFactory& units = Live(unitFactory, "unit factory");
    for (size_t i : kept) {
        const JsonUnit* entry = &json.jsonUnits[i];
        Unit* unit = BuildEntry(file, EntryPath("jsonUnits", i), UnitFix(entry->unitID, "Armies/" + entry->unitID),
                                [&] { return units.CreateArmy(entry->unitID); });
        // Parented before the local scale, position and rotation are set, since those are relative
        // to the root.
        unit->transform()->SetParent(root->transform());
        unit->SetLevelInstanceID(entry->instanceID);
        // The layout's scale is multiplied by the kind's own correction: an entry at 2 with a
        // FixScale of 0.5 ends up at 1. Money items and battle enemies use the entry's scale
        // alone.
        const float s = entry->scale * unit->Stats->FixScale;
        unit->transform()->setLocalScale(engine::Vector3(s, s, s));
        unit->SetMode(Unit::Mode::Hole);
        unit->transform()->setLocalPosition(entry->GetPosition());
        unit->transform()->setLocalEulerAngles(engine::Vector3(0, 180, 0));
        level->Armies.emplace_back(unit);
    }
    // Counts only gem boys still to be taken, so a level whose gem boys are all collected reports
    // none.
    level->HasGemBoy = gemBoys > 0;

    level->MoneyItems.clear();
    MoneyItemFactory& items = Live(moneyItemFactory, "money-item factory");
    for (size_t i = 0; i < json.moneyItems.size(); ++i) {
        const JsonUnit& entry = json.moneyItems[i];
        MoneyItem* item = BuildEntry(file, EntryPath("moneyItems", i),
                                     "use the ID of a money-item template the MoneyItemFactory lists "
                                     "(its \"templates\" in Scenes/Gameplay.json)",
                                     [&] { return items.Create(entry.unitID); });
        item->transform()->SetParent(root->transform());
        Place(item->transform(), entry, entry.scale);
        level->MoneyItems.emplace_back(item);
        // Each item is rounded before adding, so two items of 1.5 count as 4, not 3.
        level->TotalPower += RoundPower(item->Power());
        level->TotalCoin += item->MoneyAmount();
    }

    // A bonus level reads no battle layout, leaving battleJson and battleName as they were. This
    // test needs MoneyItems already filled.
    if (!level->IsLevelBonus()) {
        LoadBattleJson(battleLayoutName);
        const AssetManager& assets = *AssetManager::Instance();
        // battleName was set by the LoadBattleJson call just above.
        const std::string battleFile = LayoutFile(battleName);
        for (size_t i = 0; i < battleJson.jsonUnits.size(); ++i) {
            const std::string& id = battleJson.jsonUnits[i].unitID;
            // Only the stats are needed for the total, so no enemy is created here. The empty
            // template path is never used: UnitFix gets it only for an unknown id, where it
            // returns the list of kinds.
            const UnitStats* stats =
                BuildEntry(battleFile, EntryPath("jsonUnits", i),
                           UnitIds::Contains(id) ? "add UnitStats/" + id + ".json with \"UnitID\": \"" + id + "\""
                                                 : UnitFix(id, ""),
                           [&] { return &assets.GetStats(id); });
            level->TotalPower += RoundPower(stats->Power);
        }
    }

    // Switched last, so a layout that fails to build leaves the maps as they were.
    Live(holeMapManager, "hole map manager").SetMap(level->HoleMapType);
    engine::Debug::Log("Level Total Power: " + std::to_string(level->TotalPower));
    return level;
}

void LevelLoader::LoadBattleJson(const std::string& name) {
    const std::string text = ReadLayout(name);
    engine::Debug::Log("Load Battle: " + name);
    // Read and parsed before either member is assigned; if that throws, the previous layout and
    // its name still belong together.
    battleJson = JsonBattle::Parse(text, LayoutFile(name));
    battleName = name;
}

// Uses the layout held by the last LoadBattleJson and does not read the file again.
Battle* LevelLoader::LoadBattle() {
    engine::GameObject* root = engine::World::Get().CreateGameObject(battleName);
    Battle* battle = root->AddComponent<Battle>();
    battle->ArenaID = battleJson.ArenaID;
    const std::string file = LayoutFile(battleName);
    ArenaManager& arenas = Live(arenaManager, "arena manager");
    const std::string arenaPath = "Arenas/" + battle->ArenaID;
    // Checked here so that a wrong ArenaID is reported against the battle layout, at $.ArenaID,
    // rather than as a missing template.
    if (!engine::Resources::PathProblem(arenaPath).empty() || !engine::Prefab::Exists(arenaPath))
        throw engine::ContentError(file, "$.ArenaID",
                                   "no arena " + engine::Excerpt(engine::Json(battle->ArenaID)) +
                                       " under Arenas/; use one of DataManager.json's ArenaIds");
    // The arena goes under the ArenaManager's object, not under the battle root, and its navmesh
    // is built before the first enemy is created.
    arenas.LoadArena(battle->ArenaID);

    UnitFactory& units = Live(unitFactory, "unit factory");
    for (size_t i = 0; i < battleJson.jsonUnits.size(); ++i) {
        const JsonUnit& entry = battleJson.jsonUnits[i];
        // Enemy templates carry a suffix: for "Ninja" the advice names Enemies/NinjaEnemy.json.
        Unit* enemy = BuildEntry(file, EntryPath("jsonUnits", i),
                                 UnitFix(entry.unitID, "Enemies/" + entry.unitID + "Enemy"),
                                 [&] { return units.CreateEnemy(entry.unitID); });
        // Positions in the layout are relative to this root, so the parent is set before Place.
        enemy->transform()->SetParent(root->transform());
        Place(enemy->transform(), entry, entry.scale);
        battle->Enemies.emplace_back(enemy);
    }
    return battle;
}
