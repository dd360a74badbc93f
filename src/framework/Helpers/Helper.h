#pragma once
// Wait objects cached by their exact duration, one per duration for the process.
#include <map>

#include "engine/core/Routine.h"

namespace Merrox::Framework {

class Helper {
public:
    // Seconds of game time (follows the time scale).
    static const engine::detail::WaitAwaiter& Wait(float seconds);
    // Seconds of real, unscaled time.
    static const engine::detail::WaitAwaiter& WaitRealTime(float seconds);

private:
    static std::map<float, engine::detail::WaitAwaiter>& dicWait();
    static std::map<float, engine::detail::WaitAwaiter>& dicWaitRealTime();
};

}  // namespace Merrox::Framework
