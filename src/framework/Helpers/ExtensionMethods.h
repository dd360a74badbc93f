#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Tavo::ExtensionMethods {

// As GameUtils::DelayAction.
void DelayAction(engine::Component* owner, float seconds, std::function<void()> callback);
// As GameUtils::DeactiveGameObjectAfter, without the handle.
void HideAfter(engine::Component* owner, float seconds);
// (v.x, v.z)
inline engine::Vector2 ToXZ(const engine::Vector3& v) {
    return {v.x, v.z};
}

}  // namespace Tavo::ExtensionMethods
