// The physics-gravity part of GameUtils, kept apart so only it needs the physics module.
#include "engine/physics/Physics.h"
#include "framework/Helpers/GameUtils.h"

engine::Vector3 GameUtils::GetLaunchVelocity(float flightTime, const engine::Vector3& start,
                                             const engine::Vector3& end) {
    return GetLaunchVelocity(flightTime, start, end, engine::Physics::gravity());
}
