/*
 * Polls the developer keys every frame and, when a battle size is set, sends each round straight
 * to a battle with both sides topped up. Update jumps the round and fills the army in the same
 * frame; the enemies come later, through the battle event that Awake subscribes to. Both fills
 * count what is already there and add only the difference, cycling through one list of kinds.
 */
#include "game/devtools/DeveloperKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/presentation/HoleSkin.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/data/GameSetting.h"
#include "game/level/UnitFactory.h"

namespace {
// Swordsmen, spears and axes in front; archers, gunners and bomb throwers behind.
const char* const kBattleKinds[] = {"SamuraiKiem", "Ninja",      "Viking",     "LaMa",
                                    "SamuraiCung", "ChienBinhGun", "ThoDanCung", "ChienBinhNemBomb"};
}  // namespace

ENGINE_REGISTER_TYPE(DeveloperKeys)

void DeveloperKeys::Reflect(engine::TypeBuilder<DeveloperKeys>&) {}

// Reuses keys already in the world, so a second call changes only the battle size.
DeveloperKeys* DeveloperKeys::Install(engine::World& world, int battleSize) {
    DeveloperKeys* keys = world.FindObjectOfType<DeveloperKeys>();
    if (!keys) {
        // Left/Right are the skin keys here, so they neither steer nor move the UI's focus.
        world.System<engine::EventSystem>().navigation().arrowKeys = false;
        engine::GameObject* go = world.CreateGameObject("DeveloperKeys");
        world.DontDestroyOnLoad(go);
        keys = go->AddComponent<DeveloperKeys>();
    }
    keys->battleSize = battleSize;
    return keys;
}

void DeveloperKeys::Awake() {
    ++live_;
    counted_ = true;
    // The handler captures this, so OnDestroy has to remove it by its token or the event would
    // call into a destroyed component.
    enemiesToken_ = GameBattle::OnEnterEnimies.Add([this](const std::vector<engine::Ref<Unit>>&) { FillEnemies(); });
}

void DeveloperKeys::OnDestroy() {
    // Only a component that was counted in Awake is taken off again, so one destroyed without
    // waking cannot push the count below zero.
    if (counted_) --live_;
    counted_ = false;
    GameBattle::OnEnterEnimies.Remove(enemiesToken_);
}

// The round's swallowed soldiers, topped up to the battle size.
void DeveloperKeys::FillArmy() {
    GameController* gc = GameController::Instance();
    Hole* hole = gc ? gc->Hole.get() : nullptr;
    if (!hole || !gc->UnitFactory) return;
    int have = 0;
    for (const auto& item : hole->collectedItems)
        if (dynamic_cast<Unit*>(item.get())) ++have;
    // The index goes on from the units already collected: with 7 of them and a battle size of 10,
    // i runs 7, 8, 9 and picks kinds 7, 0 and 1.
    for (int i = have; i < battleSize; ++i)
        if (Unit* u = gc->UnitFactory->CreateArmy(kBattleKinds[i % std::size(kBattleKinds)])) {
            u->gameObject()->SetActive(false);
            hole->collectedItems.emplace_back(u);
        }
}

// The battle's enemies, topped up to the battle size: rows facing the army, beyond the level's.
void DeveloperKeys::FillEnemies() {
    GameController* gc = GameController::Instance();
    BattleManager* manager = BattleManager::Instance();
    // A battle size of 0 leaves the level's own enemies as they are.
    if (battleSize <= 0 || !gc || !gc->UnitFactory || !manager) return;
    std::vector<Unit*> extra;
    for (int i = manager->GetLiveEnemyCount(); i < battleSize; ++i)
        if (Unit* u = gc->UnitFactory->CreateEnemy(kBattleKinds[i % std::size(kBattleKinds)])) extra.push_back(u);
    const GameSetting& setting = *GameSetting::Instance();
    // Laid out at negative z first, then turned about the origin below. With an offset of 5 and a
    // spacing of 1 the anchor is z = -9, and a unit placed at (2, 0, -9) ends at (-2, 0, 9),
    // rotated by 180 degrees.
    BattleGrid::Place(extra, engine::Vector3(0, 0, -setting.ArmyBattleOffset - 4 * setting.BattleGrid.spacingZ));
    for (Unit* e : extra) {
        const engine::Vector3 p = e->transform()->position();
        e->transform()->setPosition(engine::Vector3(-p.x, 0, -p.z));
        e->transform()->setRotation(engine::Quaternion(engine::Vector3(0, glm::radians(180.0f), 0)));
        manager->AddEnemy(e);
        e->SetMode(Unit::Mode::Battle);
    }
}

void DeveloperKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    // Right alone gives 1, Left alone -1, and both in one frame cancel to 0.
    const int step = Input::GetKeyDown(KeyCode::RightArrow) - Input::GetKeyDown(KeyCode::LeftArrow);
    if (step != 0)
        for (HoleSkinManager* skins : world()->FindObjectsOfType<HoleSkinManager>()) skins->StepSkin(step);

    GameController* gc = GameController::Instance();
    if (!gc) return;
    const bool inRound = gc->CurrentState() == GameState::Hole;
    // Leaving the round rearms the fill, so the next round gets its own; within a round filled_
    // keeps it to one.
    if (!inRound) filled_ = false;
    if (inRound && battleSize > 0 && !filled_) {
        filled_ = true;
        // The level's soldiers count as swallowed first; the battle reads the list after its fade.
        if (GameHole* round = gc->GetComponentInChildren<GameHole>()) round->JumpToBattle();
        FillArmy();
        return;
    }
    if (Input::GetKeyDown(KeyCode::P)) {
        gc->ChangeState(GameState::BetwenningHoleAndBattle);
        return;
    }
    if (inRound && Input::GetKeyDown(KeyCode::B)) {
        if (GameHole* round = gc->GetComponentInChildren<GameHole>()) round->JumpToBattle();
        return;
    }
    if (inRound && Input::GetKeyDown(KeyCode::H))
        if (Hole* hole = gc->Hole.get()) hole->AddBoosterTime(1000);
}
