/*
 * Three separate signs of life, each set going by its component's Start: a logging routine, a
 * looping scale tween and a machine whose two states hand over to each other. No Update is needed
 * here; the waits and the tween carry it all.
 */
#include "game/flow/Boot.h"

#include "engine/content/Reflection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

void BootHeartbeat::Reflect(engine::TypeBuilder<BootHeartbeat>& t) { t.Field("interval", &BootHeartbeat::interval); }

void BootHeartbeat::Start() { StartCoroutine(Beat()); }

engine::Routine BootHeartbeat::Beat() {
    for (;;) {
        // Waiting first puts the first beat one interval after Start.
        co_await engine::Wait(interval);
        ++beats;
        engine::Debug::Log("Boot: heartbeat " + std::to_string(beats));
    }
}

void BootPulse::Reflect(engine::TypeBuilder<BootPulse>& t) {
    t.Field("scale", &BootPulse::scale).Field("duration", &BootPulse::duration);
}

void BootPulse::Start() {
    engine::DOScale(transform(), scale, duration).SetEase(engine::Ease::InOutQuad).SetLoops(-1, engine::LoopType::Yoyo);
}

void BootPhaseState::OnEnter() {
    ++entered;
    StartCoroutine(HandOver());
}

engine::Routine BootPhaseState::HandOver() {
    // The period is read on entering a phase, so a change to it counts from the next phase on.
    co_await engine::Wait(Owner ? Owner->period : 2.0f);
    if (Owner) Owner->ChangeState(Next());
}

void BootMachine::Reflect(engine::TypeBuilder<BootMachine>& t) { t.Field("period", &BootMachine::period); }

void BootMachine::Start() { ChangeState(BootPhase::Tick); }

ENGINE_REGISTER_TYPE(BootHeartbeat)
ENGINE_REGISTER_TYPE(BootPulse)
ENGINE_REGISTER_TYPE(BootTick)
ENGINE_REGISTER_TYPE(BootTock)
ENGINE_REGISTER_TYPE(BootMachine)
