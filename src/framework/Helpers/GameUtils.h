#pragma once
// Small helpers game code in several places calls.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

class GameUtils {
public:
    // Squared distance on the ground plane: the height is ignored and no root is taken.
    static float SqrtGroundDistance(const engine::Vector3& a, const engine::Vector3& b);

    // Calls `callback` (if set) after `seconds` of game time, on a routine of `owner`; it
    // stops with the owner.
    static engine::Coroutine DelayAction(engine::Component* owner, float seconds,
                                         std::function<void()> callback);
    // Deactivates the owner's object after `seconds` of game time; stop the returned routine
    // to cancel.
    static engine::Coroutine DeactiveGameObjectAfter(engine::Component* owner, float seconds);

    // A uniform draw between range.x and range.y from the engine's shared generator.
    static float GetRandomInRange(const engine::Vector2& range);
};
