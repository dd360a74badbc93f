/*
 * Moves the hole each frame along the stick's direction, at a speed worked out anew from the
 * hole's current size. Awake copies the two base speeds from the settings, while the growth terms
 * are read from them every frame. The joystick is looked up on entering the state or pausing, not
 * in OnUpdate.
 */
#include "game/hole/HoleMoving.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"

ENGINE_REGISTER_TYPE(HoleMoving)

void HoleMoving::Reflect(engine::TypeBuilder<HoleMoving>& t) {
    t.Field("joystick", &HoleMoving::joystick)
        .Method("PauseMoving", &HoleMoving::PauseMoving)
        .Method("ResumeMoving", &HoleMoving::ResumeMoving)
        .Method("BoosterSpeed", &HoleMoving::BoosterSpeed);
}

void HoleMoving::Awake() {
    const GameSetting& setting = *GameSetting::Instance();
    speed = setting.HoleSpeed;
    boosterSpeed = setting.HoleBoosterSpeed;
}

// Keeps a joystick that is already set; without a controller it stays empty and the next call
// tries again.
void HoleMoving::TakeJoystick() {
    if (joystick) return;
    if (GameController* gc = GameController::Instance()) joystick = gc->Joystick;
}

void HoleMoving::OnEnter() {
    TakeJoystick();
}

void HoleMoving::PauseMoving() {
    pause = true;
    TakeJoystick();
    if (engine::Joystick* j = joystick.get()) j->ResetJoystick();
}

void HoleMoving::OnUpdate() {
    Hole* hole = Owner.get();
    if (pause || !hole) return;

    const std::vector<float>& sizes = DataManager::Instance()->SizeLevels;
    const float minSize = sizes.empty() ? 0.0f : sizes.front();
    const float maxSize = sizes.empty() ? 0.0f : sizes.back();
    // With levels from 2 to 10, a size of 4 gives t = 0.25.
    const float t = engine::Mathf::InverseLerp(minSize, maxSize, hole->CurrentSize());
    const GameSetting& setting = *GameSetting::Instance();
    currentSpeed = setting.increamentSpeedAmount * setting.incrementSpeedBySizeCurve.Evaluate(t) +
                   (usingBooster ? boosterSpeed : speed);

    const engine::Joystick* stick = joystick.get();
    const engine::Vector2 direction = stick ? stick->Direction() : engine::Vector2(0, 0);
    // Returns after currentSpeed is updated, so the speed stays current while the stick rests and
    // no redraw is requested.
    if (direction.x == 0 && direction.y == 0) return;

    engine::Transform* t3 = transform();
    const float dt = engine::Time::deltaTime();
    engine::Vector3 p = t3->position();
    p.x += direction.x * currentSpeed * dt;
    // The stick's y drives world z; the height is left as it was.
    p.z += direction.y * currentSpeed * dt;
    t3->setPosition(p);
    // Set only after a move; HoleGenerator::Rebuild clears it once the ground is cut at the new
    // place.
    hole->RequestDrawHole = true;
}
