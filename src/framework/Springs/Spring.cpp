/*
 * Holds the chained setup and the stepping of a free-standing spring value.
 */
#include "framework/Springs/Spring.h"

namespace Tavo::Spring {

Spring Spring::Build(float minValue, float maxValue) {
    Spring s;
    s._minValue = minValue;
    s._maxValue = maxValue;
    return s;
}

Spring& Spring::SetPosition(float pos) {
    _pos = pos;
    return *this;
}
Spring& Spring::SetFrequency(float frequency) {
    _frequency = frequency;
    return *this;
}
Spring& Spring::SetDamping(float damping) {
    _damping = damping;
    return *this;
}

void Spring::OnUpdate(float deltaTime) {
    // The coefficients are valid for one deltaTime only, so they are derived again before each
    // move; this also lets frequency and damping change between steps.
    SpringUtils::CalcDampedSpringMotionParams(_td, deltaTime, _frequency, _damping);
    SpringUtils::UpdateDampedSpringMotion(_pos, _vel, _target, _td);
}

}  // namespace Tavo::Spring
