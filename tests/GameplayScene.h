#pragma once
// The real "Gameplay" scene in a test world: loaded for a level and run up to its home screen.
// The world needs the game's bootstrap installed first (GameBootstrap::Install).
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"

namespace testing_support {

// False when the home screen did not come within 300 frames.
inline bool LoadGameplayToMenu(engine::World& world, int level) {
    Profile::Instance().SetLevel(level);
    engine::SceneManager::LoadScene("Gameplay");
    return world.RunUntil([] { return GameController::Instance()->CurrentState() == GameState::Menu; }, 300);
}

}  // namespace testing_support
