#pragma once
// The small start-up scene that proves the loop runs before the game's own scenes take over:
// a routine that logs once a second, a tween and a two-state machine.
#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "framework/StateMachine/TavoState.h"
#include "framework/StateMachine/TavoStateMachine.h"

// Logs "Boot: heartbeat N" once a second of game time.
class BootHeartbeat : public engine::Component {
    ENGINE_COMPONENT(BootHeartbeat)
public:
    float interval = 1;  // seconds
    int beats = 0;
    static void Reflect(engine::TypeBuilder<BootHeartbeat>& t);
    void Start() override;

private:
    engine::Routine Beat();
};

// Breathes its transform's scale with a looping yoyo tween.
class BootPulse : public engine::Component {
    ENGINE_COMPONENT(BootPulse)
public:
    float scale = 1.25f;
    float duration = 0.6f;  // seconds per half cycle
    static void Reflect(engine::TypeBuilder<BootPulse>& t);
    void Start() override;
};

ENGINE_ENUM(BootPhase, Tick = 0, Tock = 1)

class BootMachine;

// Both phases hand over to the other after `BootMachine::period` seconds.
class BootPhaseState : public Tavo::StateMachine::TavoState<BootPhase, BootMachine> {
public:
    int entered = 0;
    void OnEnter() override;

protected:
    virtual BootPhase Next() const = 0;
    engine::Routine HandOver();
};

class BootTick : public BootPhaseState {
    ENGINE_COMPONENT(BootTick)
public:
    BootPhase KEY() const override { return BootPhase::Tick; }

protected:
    BootPhase Next() const override { return BootPhase::Tock; }
};

class BootTock : public BootPhaseState {
    ENGINE_COMPONENT(BootTock)
public:
    BootPhase KEY() const override { return BootPhase::Tock; }

protected:
    BootPhase Next() const override { return BootPhase::Tick; }
};

class BootMachine : public Tavo::StateMachine::TavoStateMachine<BootPhase, BootMachine> {
    ENGINE_COMPONENT(BootMachine)
public:
    float period = 2;  // seconds in each phase
    static void Reflect(engine::TypeBuilder<BootMachine>& t);
    void Start() override;
};
