#pragma once
// A countdown ticked by its owner. It raises OnEnd once, on the tick that takes it to zero or
// below; after that (RemainingTime exactly 0) ticks change nothing. Owners make a new timer
// rather than restart one.
#include <memory>

#include "framework/Events/BaseEvent.h"

namespace Tavo {

class Timer {
public:
    // A duration of 0 or less leaves 0.001 s, so the timer ends on its first tick.
    static std::shared_ptr<Timer> Create(float duration);

    // Seconds of any size; a huge tick ends the timer at once.
    void Tick(float deltaTime);

    Merrox::Framework::BaseEvent<> OnEnd;
    // Seconds left; 0 once ended. Writable, e.g. to restore a saved countdown.
    float RemainingTime = 0;
};

}  // namespace Tavo
