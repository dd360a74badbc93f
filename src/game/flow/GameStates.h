#pragma once
// The states of the game controller. Prepare builds the level under a cover and fades in;
// Menu is the home screen, left by the first tap on the play area. The round, the pause
// before the battle, the battle and the level's end come with their own features.
#include <functional>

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
class Hole;
class Unit;
class UIBattle;
struct LevelData;
class ICollectable;
class UIPowerProgress;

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

// The timed round: the hole moves and swallows while the clock runs. The first time-out
// offers one revive; the round ends at a second time-out, on a declined revive, or at once
// when every item of the level is swallowed. Then the battle follows (or, in a bonus level,
// the reward, with this state staying current).
class GameHole : public GameStateBase {
    ENGINE_COMPONENT(GameHole)
public:
    // Where the revive offer is made. Unset parts read as "no offer": the round ends.
    struct ReviveHooks {
        std::function<void()> Show;
        std::function<bool()> isShowing;
        std::function<bool()> isWatchedVideo;
        std::function<int()> TimeAddition;  // seconds the watched video gives
    };
    static ReviveHooks RevivePopup;

    engine::Ref<::Hole> hole;  // taken from the controller on entry
    engine::Coroutine countDownRoutine;
    bool isShowedMoreTimePopup = false;
    engine::Ref<engine::GameObject> timeUpAnimation;  // shown with its clip when the time runs out
    float timeUpClip = 1;                             // the clip's length, seconds
    engine::Ref<engine::GameObject> wellDoneAnimator; // the celebration when every item is swallowed
    float wellDoneDuration = 3;                       // seconds the round waits for it
    engine::Ref<engine::GameObject> homeUI;           // hidden during the round
    engine::Ref<::UIPowerProgress> uiPowerProgress;   // shown during the round only

    GameState KEY() const override { return GameState::Hole; }
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;
    void OnHoleCollectItem(ICollectable* item);
    // Ends the round now (once per entry).
    void FinishGameHole();
    // A developer shortcut: every army unit of the level counts as swallowed and the battle
    // starts at once.
    void JumpToBattle();
    bool IsFinished() const { return finished_; }

    static void Reflect(engine::TypeBuilder<GameHole>& t);
    void Awake() override;
    // A bonus round is never left by a state change: the scene's end must still unhook it.
    void OnDestroy() override;

private:
    engine::Routine CountDown();
    engine::Routine FinishSequence();
    bool AllSwallowed() const;
    int collectToken_ = 0;
    bool finished_ = false;
};

// A short pause after the round: the joystick and music stop, the hole stands still, and
// 0.8 s of real time later the battle begins.
class GameHoleToBattle : public GameStateBase {
    ENGINE_COMPONENT(GameHoleToBattle)
public:
    GameState KEY() const override { return GameState::BetwenningHoleAndBattle; }
    void OnEnter() override;

private:
    engine::Routine ToBattle();
};

// The battle: under a fade the hole map gives way to the arena, the swallowed soldiers line
// up as the army facing the enemy, the cameras and the battle screen introduce the fight,
// and the battle manager takes over until one side is gone.
class GameBattle : public GameStateBase {
    ENGINE_COMPONENT(GameBattle)
public:
    // Raised with the enemies once they are in the battle manager, and right after the fight
    // starts.
    static GameSignalOf<const std::vector<engine::Ref<Unit>>&> OnEnterEnimies;
    static GameSignal OnBattleStart;

    engine::Ref<engine::Image> fadeImage;              // the transition cover
    engine::Ref<::UIBattle> uiBattle;
    float fadeDuration = 0.3f;  // seconds of each half of the fade

    GameState KEY() const override { return GameState::Battle; }
    void OnEnter() override;
    void OnUpdate() override;
    // Builds the battle: the arena and its enemies, the swallowed soldiers as the army.
    void Init();
    static bool canShowSkill(const LevelData& levelData);
    void ShowSkillSelection(const LevelData& levelData, std::function<void()> complete);
    void StartBattle();
    // The army of the last Init, in battle order.
    const std::vector<Unit*>& Army() const { return army_; }

    static void Reflect(engine::TypeBuilder<GameBattle>& t);
    void OnDestroy() override;

private:
    engine::Routine Introduction();
    engine::Routine Fade(float to);
    std::vector<Unit*> army_;
};

// The two ends of a battle: the reward popup rewardPopupShowDelayTime seconds of real time
// later; a loss also counts toward NumberLevelLost.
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
