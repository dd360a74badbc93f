/*
 * Advances one spring per frame and hands its normalised value to a list of appliers.
 */
#include "framework/Springs/SpringComposite.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Tavo {

void SpringComposite::OnEnable() {
    Apply(0);
    pos = 0;
}

void SpringComposite::Update() {
    SpringUtils::CalcDampedSpringMotionParams(td, engine::Time::deltaTime(), frequency, damping);
    SpringUtils::UpdateDampedSpringMotion(pos, vel, targetPos, td);
    // Position 0.5 between minPos 0 and maxPos 2 gives t = 0.25; the two ends must differ, or this
    // divides by zero.
    if (!springs.empty()) Apply((pos - minPos) / (maxPos - minPos));
}

void SpringComposite::SetTarget(float target) {
    targetPos = std::clamp(target, 0.0f, 1.0f);
}

void SpringComposite::Apply(float t) {
    // Empty entries are skipped.
    for (auto& s : springs)
        if (ISpring* spring = s.get()) spring->OnValueChangeApply(t);
}

}  // namespace Tavo

ENGINE_REGISTER_TYPE(Tavo::SpringComposite)
