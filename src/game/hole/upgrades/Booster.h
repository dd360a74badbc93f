#pragma once
// One-shot boosters for the coming round, applied to the scene's hole when their video button
// is earned (the button's hook calls Performance, then Active). Nothing turns one off: the
// next level or a retry reloads the scene.
//   TimerBooster   moreTime (DataManager.timeRewardBonus) more seconds in the round
//   MagnetBooster  the hole's wider pull
//   SpeedBooster   the hole's booster speed; xSpeed (DataManager.mutilSpeedBonus) is the caption's
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Hole;

class Booster : public engine::Component {
public:
    engine::BoundEvent onActive;
    engine::BasicBoundEvent<std::string> onUpdateInfo;  // the caption, written when created
    engine::Ref<::Hole> hole;                           // GameController.Hole unless set

    virtual void Performance() = 0;
    void Active() { onActive.Invoke(); }

    static void Reflect(engine::TypeBuilder<Booster>& t);
    void Start() override;

protected:
    // The hole to apply to; logs a warning and answers null when the scene has none.
    ::Hole* TargetHole();
};

class TimerBooster : public Booster {
    ENGINE_COMPONENT(TimerBooster)
public:
    int moreTime = 0;  // seconds
    void Performance() override;
    static void Reflect(engine::TypeBuilder<TimerBooster>& t) { t.Inherit<Booster>(); }
    void Awake() override;
};

class MagnetBooster : public Booster {
    ENGINE_COMPONENT(MagnetBooster)
public:
    void Performance() override;
    static void Reflect(engine::TypeBuilder<MagnetBooster>& t) { t.Inherit<Booster>(); }
};

class SpeedBooster : public Booster {
    ENGINE_COMPONENT(SpeedBooster)
public:
    float xSpeed = 0;
    void Performance() override;
    static void Reflect(engine::TypeBuilder<SpeedBooster>& t) { t.Inherit<Booster>(); }
    void Awake() override;
    // "#.#": at most one decimal, none when it is 0, and no leading zero (1.5 -> "1.5", 2 -> "2").
    static std::string FormatMultiplier(float value);
};
