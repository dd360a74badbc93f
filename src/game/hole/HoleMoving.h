#pragma once
// The hole follows the joystick over the ground plane, faster as it grows:
//   speed = increamentSpeedAmount x incrementSpeedBySizeCurve(t) + base
// where t places the hole's size between the first and last DataManager.SizeLevels and the
// base is HoleSpeed (HoleBoosterSpeed once the speed booster is on). Scaled frame time, so a
// paused game holds the hole too. No bound is applied here; the hole keeps itself on its map.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "framework/StateMachine/TavoState.h"
#include "game/hole/HoleState.h"

namespace engine {
class Joystick;
}
class Hole;

class HoleMoving : public Tavo::StateMachine::TavoState<HoleState, Hole> {
    ENGINE_COMPONENT(HoleMoving)
public:
    float currentSpeed = 0;                  // units per second, computed every frame the hole is not paused
    bool pause = false;                      // holds the hole (time out) until ResumeMoving
    bool usingBooster = false;               // for the rest of the round once set
    engine::Ref<engine::Joystick> joystick;  // the scene's (GameController.Joystick) unless set
    float speed = 0;                         // GameSetting.HoleSpeed
    float boosterSpeed = 0;                  // GameSetting.HoleBoosterSpeed

    HoleState KEY() const override { return HoleState::Moving; }
    void OnEnter() override;
    void OnUpdate() override;

    // Holds the hole and centres the stick.
    void PauseMoving();
    void ResumeMoving() { pause = false; }
    void BoosterSpeed() { usingBooster = true; }

    static void Reflect(engine::TypeBuilder<HoleMoving>& t);
    void Awake() override;

private:
    void TakeJoystick();
};
