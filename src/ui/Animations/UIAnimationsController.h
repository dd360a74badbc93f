#pragma once
// The home screen's widget groups (bottom bar, side columns, coin and gem counters, settings
// button, level progress, shop button) entering and leaving for each game state and popup.
// Every operation that changes the layout first stops the group routines still running, so
// the latest operation wins; tweens already started run on unless an immediate variant stops
// them. The "hide" steps of the operations are the immediate variants.
//
// IsMenuEntering is true from EnterMenu until its sequence ends (the menu does not start the
// round from a tap meanwhile). A sequence cut short (another operation, or the controller
// going away with its scene) clears it: nothing else would, and the taps would be lost.
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/data/GameSignal.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class RectTransform;
class UIParticleEmitter;
}  // namespace engine
namespace Tavo {
class SpringComposite;
}
struct HoleSkinData;
class UICanvasGroupFade;
class UIMoveAnimation;
class UIScaleAnimation;

class UIAnimationsController : public engine::Component {
    ENGINE_COMPONENT(UIAnimationsController)
public:
    engine::Ref<UIMoveAnimation> bottomAnimation;
    engine::Ref<UIMoveAnimation> leftAnimation;
    engine::Ref<UIMoveAnimation> rightAnimation;
    engine::Ref<UICanvasGroupFade> levelProgress;
    engine::Ref<UIMoveAnimation> shopAnimation;  // brings the shop button in for the skin flight
    engine::Ref<Tavo::SpringComposite> shopButtonAnimation;
    engine::Ref<engine::Button> shopButton;
    engine::Ref<UIScaleAnimation> coinGemAnimation;
    engine::Ref<UIScaleAnimation> settingAnimation;
    // Switched to override sorting (drawing above popups) when needed.
    engine::Ref<engine::Canvas> currencyCanvas;
    engine::Ref<engine::Canvas> shopCanvas;
    engine::Ref<engine::UIParticleEmitter> skinCollectParticleImage;
    engine::Ref<engine::GameObject> swipeTutorial;
    engine::Ref<engine::RectTransform> homeUI;
    engine::Ref<engine::RectTransform> gemUI;
    engine::Ref<engine::GameObject> coinGroup;
    engine::Ref<engine::GameObject> gemGroup;
    // Scenes without the game flow (previews) enter the menu when the controller starts.
    bool enterMenuOnStart = false;

    static bool IsMenuEntering;
    GameSignal OnAllAnimationCompleted;

    UIMoveAnimation* BottomMoveAnimation() const;
    UICanvasGroupFade* LevelProgress() const;
    // The game controller's current level is a bonus level (false without one).
    bool isLevelBonus() const;

    void EnterMenu();
    // After a popup: the hub the level chose, so a level that shows the bottom bar only does
    // not gain its side columns and settings button from a popup opened by key.
    void ShowHomeUI() {
        if (bottomOnly_) {
            ShowBothCounters();  // the settings took the round's layout, which may leave one out
            ShowBottomOnly();
        } else {
            EnterMenu();
        }
    }
    void EnterHole();
    void EnterBattle();
    void ShowOnlyCurrencyUI();
    void HideHomeUIForSetting();
    void ShowBottomOnly();
    void ShowBottomAndRight();
    void ShowTopCurrencyLayer();
    void HideTopCurrencyLayer();
    void ShowOnUIRewardComplete();
    void ShowCurrencyUI();
    void HideCurrencyUI();
    // Flies the skin's picture to the shop button, pulses it and puts it back; the caller
    // waits for it. onParticleStart runs when the picture sets off.
    engine::Routine IE_CollectSkin(HoleSkinData holeSkin, std::function<void()> onParticleStart);
    // Developer hook: the flight for one fixed skin.
    void TestCollect();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UIAnimationsController>& t);

private:
    void ShowBothCounters();
    void StopRoutines();
    void EndEntering();
    engine::Routine EnterMenuSequence();
    engine::Coroutine Run(engine::Routine r);

    engine::Coroutine bottom, right, left, enterMenu, coinGem, setting, _progress;
    bool entering = false;  // this controller's entry set IsMenuEntering
    bool bottomOnly_ = false;  // the level's hub is ShowBottomOnly's
};
