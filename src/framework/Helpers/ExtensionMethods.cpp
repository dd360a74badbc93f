/*
 * Forwards both calls to GameUtils and drops the coroutine handle each one returns, so callers
 * here cannot cancel the wait.
 */
#include "framework/Helpers/ExtensionMethods.h"

#include "framework/Helpers/GameUtils.h"

namespace Tavo::ExtensionMethods {

void DelayAction(engine::Component* owner, float seconds, std::function<void()> callback) {
    GameUtils::DelayAction(owner, seconds, std::move(callback));
}

void HideAfter(engine::Component* owner, float seconds) {
    GameUtils::DeactiveGameObjectAfter(owner, seconds);
}

}  // namespace Tavo::ExtensionMethods
