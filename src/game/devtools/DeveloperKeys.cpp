#include "game/devtools/DeveloperKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/presentation/HoleSkin.h"

ENGINE_REGISTER_TYPE(DeveloperKeys)

void DeveloperKeys::Reflect(engine::TypeBuilder<DeveloperKeys>&) {}

DeveloperKeys* DeveloperKeys::Install(engine::World& world) {
    if (auto* keys = world.FindObjectOfType<DeveloperKeys>()) return keys;
    // Left/Right are the skin keys here, so they neither steer nor move the UI's focus.
    world.System<engine::EventSystem>().navigation().arrowKeys = false;
    engine::GameObject* go = world.CreateGameObject("DeveloperKeys");
    world.DontDestroyOnLoad(go);
    return go->AddComponent<DeveloperKeys>();
}

void DeveloperKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    const int step = Input::GetKeyDown(KeyCode::RightArrow) - Input::GetKeyDown(KeyCode::LeftArrow);
    if (step != 0)
        for (HoleSkinManager* skins : world()->FindObjectsOfType<HoleSkinManager>()) skins->StepSkin(step);

    GameController* gc = GameController::Instance();
    if (!gc) return;
    const bool inRound = gc->CurrentState() == GameState::Hole;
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
