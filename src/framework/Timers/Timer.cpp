/*
 * Counts a duration down to exactly 0, which marks the timer as ended.
 */
#include "framework/Timers/Timer.h"

namespace Tavo {

std::shared_ptr<Timer> Timer::Create(float duration) {
    auto t = std::make_shared<Timer>();
    t->RemainingTime = duration > 0 ? duration : 0.001f;
    return t;
}

void Timer::Tick(float deltaTime) {
    if (RemainingTime == 0) return;
    RemainingTime -= deltaTime;
    if (RemainingTime > 0) return;
    // Cleared before the dispatch, so listeners see an ended timer and a nested Tick returns at
    // once.
    RemainingTime = 0;
    OnEnd.Dispatch();
}

}  // namespace Tavo
