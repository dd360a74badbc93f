#pragma once
// A countdown that goes on while the game is closed: the remaining seconds, the started and
// completed flags and (with updateTimeOutGame) the time the game was last left are kept in
// the preference store under saveId, saveId + "_lastTime", "_complete" and "_started".
// While it runs it raises OnTick once a second of game time with "h:m:s"; OnTimeComplete is
// raised once per countdown, also across restarts.
//
// A device clock set backwards counts as no time away: it never lengthens the countdown nor
// ends it, and a stored time from the future is not trusted either.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/Timers/Timer.h"

class SaveTimerBehaviour : public engine::Component {
    ENGINE_COMPONENT(SaveTimerBehaviour)
public:
    int secondDuration = 5;  // seconds, the full countdown
    std::string saveId;      // base of the preference keys; filled in when empty
    bool updateTimeOutGame = false;
    engine::BoundEvent OnTimeComplete;
    engine::BasicBoundEvent<std::string> OnTick;
    std::shared_ptr<Tavo::Timer> timer;

    // Local time as whole seconds since the start of year 1. Tests replace it; it goes back
    // to the real clock with every world.
    static std::function<int64_t()> NowSeconds;
    static int64_t RealNowSeconds();

    std::string saveLastTimeID() const { return saveId + "_lastTime"; }
    std::string completeID() const { return saveId + "_complete"; }
    std::string startedID() const { return saveId + "_started"; }
    bool isTriggedComplete() const;
    void setTriggedComplete(bool v);
    bool isStarted() const;
    void setStarted(bool v);

    void StartTime();
    void RestTimer();
    // "h:m:s" without padding; whole days are dropped (25 hours give 1:0:0).
    static std::string GetFormatTime(int seconds);

    static void Reflect(engine::TypeBuilder<SaveTimerBehaviour>& t);
    void Awake() override;
    void OnDisable() override;

private:
    void LoadTimer();
    void RunTick();
    engine::Routine Tick();
    void OnTimerEnd();
    engine::Coroutine tickRoutine_;
    bool ticking_ = false;
};
