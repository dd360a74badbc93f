#include "game/level/LevelLoader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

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

template <class T>
T& Live(const engine::Ref<T>& ref, const char* what) {
    if (!ref) throw std::logic_error(std::string("LevelLoader: the ") + what + " is gone");
    return *ref;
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
    if (!text) throw std::runtime_error(name + " text not found!");
    return *text;
}

int LevelLoader::RoundPower(float power) {
    const double f = std::floor(power);
    const double diff = static_cast<double>(power) - f;
    double r = f;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0)) r = f + 1;
    return static_cast<int>(r);
}

Level* LevelLoader::LoadLevel(const std::string& levelName, const std::string& battleLayoutName) {
    const JsonLevel json = JsonLevel::Parse(ReadLayout(levelName), "LevelDatas/" + levelName);

    engine::GameObject* root = engine::World::Get().CreateGameObject(levelName);
    Level* level = root->AddComponent<Level>();
    level->HoleMapType = json.HoleMapType;

    // Gem boys taken in an earlier play of this level stay away.
    const std::vector<int>& taken = Profile::Instance().CollectedGemBoyIds();
    int gemBoys = 0;
    std::vector<const JsonUnit*> kept;
    for (const JsonUnit& entry : json.jsonUnits) {
        if (entry.unitID == UnitIds::GEM_BOY) {
            if (std::find(taken.begin(), taken.end(), entry.instanceID) != taken.end()) continue;
            ++gemBoys;
        }
        kept.push_back(&entry);
    }

    level->Armies.clear();
    for (const JsonUnit* entry : kept) {
        Unit* unit = Live(unitFactory, "unit factory").CreateArmy(entry->unitID);
        unit->transform()->SetParent(root->transform());
        unit->SetLevelInstanceID(entry->instanceID);
        const float s = entry->scale * unit->Stats->FixScale;
        unit->transform()->setLocalScale(engine::Vector3(s, s, s));
        unit->SetMode(Unit::Mode::Hole);
        unit->transform()->setLocalPosition(entry->GetPosition());
        unit->transform()->setLocalEulerAngles(engine::Vector3(0, 180, 0));
        level->Armies.emplace_back(unit);
    }
    level->HasGemBoy = gemBoys > 0;

    level->MoneyItems.clear();
    for (const JsonUnit& entry : json.moneyItems) {
        MoneyItem* item = Live(moneyItemFactory, "money-item factory").Create(entry.unitID);
        item->transform()->SetParent(root->transform());
        Place(item->transform(), entry, entry.scale);
        level->MoneyItems.emplace_back(item);
        level->TotalPower += RoundPower(item->Power());
        level->TotalCoin += item->MoneyAmount();
    }

    if (!level->IsLevelBonus()) {
        LoadBattleJson(battleLayoutName);
        const AssetManager& assets = *AssetManager::Instance();
        for (const JsonUnit& enemy : battleJson.jsonUnits)
            level->TotalPower += RoundPower(assets.GetStats(enemy.unitID).Power);
    }

    Live(holeMapManager, "hole map manager").SetMap(level->HoleMapType);
    engine::Debug::Log("Level Total Power: " + std::to_string(level->TotalPower));
    return level;
}

void LevelLoader::LoadBattleJson(const std::string& name) {
    const std::string text = ReadLayout(name);
    engine::Debug::Log("Load Battle: " + name);
    battleJson = JsonBattle::Parse(text, "LevelDatas/" + name);
    battleName = name;
}

Battle* LevelLoader::LoadBattle() {
    engine::GameObject* root = engine::World::Get().CreateGameObject(battleName);
    Battle* battle = root->AddComponent<Battle>();
    battle->ArenaID = battleJson.ArenaID;
    Live(arenaManager, "arena manager").LoadArena(battle->ArenaID);

    for (const JsonUnit& entry : battleJson.jsonUnits) {
        Unit* enemy = Live(unitFactory, "unit factory").CreateEnemy(entry.unitID);
        enemy->transform()->SetParent(root->transform());
        Place(enemy->transform(), entry, entry.scale);
        battle->Enemies.emplace_back(enemy);
    }
    return battle;
}
