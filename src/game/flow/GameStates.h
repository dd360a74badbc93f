#pragma once
// The states of the game controller. Prepare builds the level under a cover and fades in;
// Menu is the home screen, left by the first tap on the play area. The round, the pause
// before the battle, the battle and the level's end come with their own features.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/StateMachine/TavoState.h"
#include "game/data/GameSignal.h"
#include "game/flow/GameController.h"
#include "game/flow/GameState.h"

namespace engine {
class Image;
class GameObject;
}  // namespace engine

using GameStateBase = Tavo::StateMachine::TavoState<GameState, GameController>;

class GamePrepare : public GameStateBase {
    ENGINE_COMPONENT(GamePrepare)
public:
    engine::Ref<engine::Image> fadingSceneImage;  // the cover over the scene while it is built
    float delayDuration = 0.2f;                   // seconds before the fade
    float fadeDuration = 1.0f;                    // seconds of fade
    static GameSignal OnFadeCompleted;

    GameState KEY() const override { return GameState::Prepare; }
    void OnEnter() override;
    static void Reflect(engine::TypeBuilder<GamePrepare>& t);

private:
    engine::Routine Fade();
};

class GameMenu : public GameStateBase {
    ENGINE_COMPONENT(GameMenu)
public:
    static constexpr int LEVEL_SUPPER = 4;
    engine::Ref<engine::GameObject> swipeTutorial;  // the steering hint of the first level

    GameState KEY() const override { return GameState::Menu; }
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;
    static void Reflect(engine::TypeBuilder<GameMenu>& t);
};

// The round itself arrives with the hole; entering logs the hand-over.
class GameHole : public GameStateBase {
    ENGINE_COMPONENT(GameHole)
public:
    GameState KEY() const override { return GameState::Hole; }
    void OnEnter() override;
};

class GameHoleToBattle : public GameStateBase {
    ENGINE_COMPONENT(GameHoleToBattle)
public:
    GameState KEY() const override { return GameState::BetwenningHoleAndBattle; }
    void OnEnter() override;
};

class GameBattle : public GameStateBase {
    ENGINE_COMPONENT(GameBattle)
public:
    GameState KEY() const override { return GameState::Battle; }
    void OnEnter() override;
};

class GameWin : public GameStateBase {
    ENGINE_COMPONENT(GameWin)
public:
    GameState KEY() const override { return GameState::Win; }
    void OnEnter() override;
};

class GameLose : public GameStateBase {
    ENGINE_COMPONENT(GameLose)
public:
    GameState KEY() const override { return GameState::Lose; }
    void OnEnter() override;
};
