#pragma once
#include "engine/core/Math.h"

// Passed with every hit.
struct DamageData {
    // World space, from the source of the hit toward the victim.
    engine::Vector3 KnockbackDirection{0, 0, 0};

    static DamageData BuildKnockback(const engine::Vector3& direction) {
        DamageData d;
        d.KnockbackDirection = direction;
        return d;
    }
};
