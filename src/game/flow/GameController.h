#pragma once
// The backbone of the gameplay scene: the state machine of one play-through of a level
// (prepare, menu, hole round, the pause before the battle, battle, win, lose) and the hub that
// holds the scene's managers. Exactly one per gameplay scene, reached through Instance().
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "framework/StateMachine/TavoStateMachine.h"
#include "game/data/GameSignal.h"
#include "game/flow/GameState.h"
#include "game/level/JsonLevel.h"

namespace engine {
class Collider;
class Joystick;
}  // namespace engine
class ArenaManager;
class Battle;
class CacheManager;
class Hole;
class HoleMapManager;
class Level;
class LevelLoader;
class MoneyItemFactory;
class UnitFactory;
class UIAnimationsController;
class GameUI;
class CameraManager;

class GameController : public Tavo::StateMachine::TavoStateMachine<GameState, GameController> {
    ENGINE_COMPONENT(GameController)
public:
    GameController();
    ~GameController() override;

    static GameController* Instance();
    // Coins earned so far in this level (bonus-level money items, enemy kill coins); cleared
    // when the controller starts.
    static int LevelRewardBonus;
    static GameSignal OnNextLevel;
    // Only a build with an editor honours isTest; the shipped game forces it off.
    static bool EditorMode;

    // ---- scene references
    engine::Ref<::Hole> Hole;
    engine::Ref<::ArenaManager> ArenaManager;
    engine::Ref<::HoleMapManager> HoleMapManager;
    engine::Ref<::UnitFactory> UnitFactory;
    engine::Ref<::MoneyItemFactory> MoneyItemFactory;
    engine::Ref<::CacheManager> CacheManager;
    engine::Ref<::UIAnimationsController> UIAnimationsController;
    engine::Ref<::GameUI> gameUI;
    engine::Ref<::CameraManager> CameraManager;
    engine::Ref<engine::Joystick> Joystick;
    engine::Ref<engine::Collider> HoleGroundCollider;

    bool isTest = false;
    std::string testLevel;
    std::string testBattle;
    JsonBattle battleJson;
    std::string battleName;

    ::Level* Level() const;
    void SetLevel(::Level* l);

    // Builds the level of the profile's current level under the prepare state's cover.
    void PrepareGame();
    ::Level* LoadLevel(int level);
    ::Battle* LoadBattle();
    void LoadBattleJson(std::string& outBattleName, JsonBattle& outBattleJson);
    // Takes or releases the game's hold on the time scale.
    void PauseGame(bool isPaused);
    // The level opens a new stage of six and the previous stage's boss was beaten.
    static bool IsDefeatBossBefore(int level);
    void NextLevel();
    void RetryLevel();
    void ResetUpgradeData();
    void CollectCoinInLevelBonus(int coinAmount);
    // The text the bonus-coin label shows (the label itself arrives with the HUD).
    const std::string& BonusCoinText() const { return bonusCoinText_; }

    static void Reflect(engine::TypeBuilder<GameController>& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<LevelLoader> loader_;
    LevelLoader& Loader();
    engine::Ref<::Level> level_;
    std::string bonusCoinText_;
};
