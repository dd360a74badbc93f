/*
 * Ties a Timer to the component's life: Start creates it and subscribes, Update feeds it frame
 * time, and its end triggers onTimerEnd.
 */
#include "framework/Timers/TimerBehaviour.h"

#include "engine/core/Time.h"

namespace Tavo {

void TimerBehaviour::Start() {
    timer_ = Timer::Create(duration);
    timer_->OnEnd.AddListener(this, &TimerBehaviour::OnTimerEnded);
}

void TimerBehaviour::Update() {
    // Null until Start has run.
    if (timer_) timer_->Tick(engine::Time::deltaTime());
}

void TimerBehaviour::OnTimerEnded() {
    onTimerEnd.Invoke();
    timer_->OnEnd.RemoveListener(this, &TimerBehaviour::OnTimerEnded);
    setEnabled(false);
}

}  // namespace Tavo

ENGINE_REGISTER_TYPE(Tavo::TimerBehaviour)
