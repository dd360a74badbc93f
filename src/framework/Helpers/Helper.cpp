/*
 * Hands out wait objects from two maps keyed by seconds, building one on the first request for a
 * duration. Entries are never erased here, so the maps grow with the number of distinct durations.
 */
#include "framework/Helpers/Helper.h"

namespace Merrox::Framework {

std::map<float, engine::detail::WaitAwaiter>& Helper::dicWait() {
    static std::map<float, engine::detail::WaitAwaiter> m;
    return m;
}
std::map<float, engine::detail::WaitAwaiter>& Helper::dicWaitRealTime() {
    static std::map<float, engine::detail::WaitAwaiter> m;
    return m;
}

const engine::detail::WaitAwaiter& Helper::Wait(float seconds) {
    auto& m = dicWait();
    auto it = m.find(seconds);
    // A std::map insert leaves existing nodes in place, so references returned earlier stay valid.
    if (it == m.end()) it = m.emplace(seconds, engine::Wait(seconds)).first;
    return it->second;
}

const engine::detail::WaitAwaiter& Helper::WaitRealTime(float seconds) {
    auto& m = dicWaitRealTime();
    auto it = m.find(seconds);
    if (it == m.end()) it = m.emplace(seconds, engine::WaitRealtime(seconds)).first;
    return it->second;
}

}  // namespace Merrox::Framework
