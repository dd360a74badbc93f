#pragma once
// Runs one countdown of `duration` seconds of game time from its first Start, then calls
// onTimerEnd and disables itself. Re-enabling it does not start a new countdown.
#include <memory>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "framework/Timers/Timer.h"

namespace Tavo {

class TimerBehaviour : public engine::Component {
    ENGINE_COMPONENT(TimerBehaviour)
public:
    float duration = 1;  // seconds
    // Invoked once when the countdown ends.
    engine::BoundEvent onTimerEnd;

    void Start() override;
    void Update() override;

    const std::shared_ptr<Timer>& timer() const { return timer_; }

    static void Reflect(engine::TypeBuilder<TimerBehaviour>& t) {
        t.Field("duration", &TimerBehaviour::duration).Field("onTimerEnd", &TimerBehaviour::onTimerEnd);
    }

private:
    void OnTimerEnded();
    std::shared_ptr<Timer> timer_;
};

}  // namespace Tavo
