#pragma once
// The battle screen: the live counts of both sides with their portraits, the kill-coin
// counter (which also fills the level's reward), the camera-turn switch, the intro banner,
// and the arena camera's slow turn.
#include <string>

#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Image;
}  // namespace engine
namespace Tavo {
class SpringComposite;
}
class NativeBattleAnimation;
class Unit;

ENGINE_ENUM(UIBattleType, Fighting = 0, Bonus = 1)

// The intro banner: drops in, holds, and leaves.
class UIFightingMode : public engine::Component {
    ENGINE_COMPONENT(UIFightingMode)
public:
    engine::Ref<engine::Text> label;
    std::string fightingText = "FIGHT!";
    std::string bonusText = "BONUS!";
    float inDuration = 0.35f, holdDuration = 0.6f, outDuration = 0.25f;
    // Plays the bonus banner on a bonus level, else the fight banner; ends when it has left.
    engine::Routine IE_Show();
    static void Reflect(engine::TypeBuilder<UIFightingMode>& t) {
        t.Field("label", &UIFightingMode::label)
            .Field("fightingText", &UIFightingMode::fightingText)
            .Field("bonusText", &UIFightingMode::bonusText)
            .Field("inDuration", &UIFightingMode::inDuration)
            .Field("holdDuration", &UIFightingMode::holdDuration)
            .Field("outDuration", &UIFightingMode::outDuration);
    }
};

class UIBattle : public engine::Component {
    ENGINE_COMPONENT(UIBattle)
public:
    engine::Ref<engine::GameObject> coinGroup;
    engine::Ref<engine::Text> collectBattleCoinText;
    engine::Ref<Tavo::SpringComposite> collectScaleEffect;
    engine::Ref<engine::Text> armyLiveCountText;
    engine::Ref<engine::Text> enemyLiveCountText;
    engine::Ref<UIFightingMode> uiFightingMode;
    engine::Ref<engine::Button> rotateButton;
    engine::Ref<engine::Image> rotateButtonImage;
    engine::SpritePtr rotateSpriteOn, rotateSpriteOff, loseSprite;
    engine::Ref<engine::Image> armyAvatar, enemyAvatar;
    engine::Ref<NativeBattleAnimation> nativeAnimation;  // the scene's native-ad panel unless set

    int liveArmyCount = 0;
    int liveEnemyCount = 0;
    int collectCoin = 0;
    bool allowShowNative = false;

    static UIBattle* Instance();
    // Both sides are in the battle manager: the counts and an empty coin counter.
    void Init();
    // The rotate switch, and for a fight the intro banner.
    engine::Routine IE_Show(UIBattleType type);
    // Kill coins: the counter and the level's reward.
    void AddCoin(int coin);
    void RefreshForReinforcementsSkill();
    void OnRotateButtonClicked();
    void DisplayRotateState();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UIBattle>& t);

private:
    void OnUnitDead(Unit* unit);
    int deadToken_ = 0, completeToken_ = 0, startToken_ = 0;
};

// Turns the arena camera rig: with a finger, by its horizontal movement; otherwise slowly
// on its own while the player's switch is on.
class CameraBattleRotate : public engine::Component {
    ENGINE_COMPONENT(CameraBattleRotate)
public:
    engine::Ref<engine::Transform> rotator;
    float rotateSpeed = 20;     // degrees per pixel of finger movement per second
    float autoRotateSpeed = 5;  // degrees per second
    float yaw = 0;
    void LateUpdate() override;
    static void Reflect(engine::TypeBuilder<CameraBattleRotate>& t) {
        t.Field("rotator", &CameraBattleRotate::rotator)
            .Field("rotateSpeed", &CameraBattleRotate::rotateSpeed)
            .Field("autoRotateSpeed", &CameraBattleRotate::autoRotateSpeed);
    }
};
