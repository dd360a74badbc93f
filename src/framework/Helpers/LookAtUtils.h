#pragma once
#include "engine/core/Transform.h"

class LookAtUtils {
public:
    // Called every frame: turns `subject` towards `target` on the ground plane, by the factor
    // frame time x turnSpeed of the way (clamped to the whole way). A target straight above
    // or below leaves the rotation as it is.
    static void UpdateLookAt(engine::Transform* subject, const engine::Transform* target, float turnSpeed);
};
