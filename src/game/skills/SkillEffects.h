#pragma once
// What the skills share for their looks and feel: effects dropped into the scene where a
// skill lands, and the camera shake.
#include "engine/content/Prefab.h"
#include "engine/core/Math.h"

namespace skill_effects {

// An effect from its template at a world position (its own particles or a timer end it);
// nothing for an empty template.
void Spawn(const engine::PrefabRef& effect, const engine::Vector3& position);
// A camera shake of that intensity for `seconds` (nothing without a camera to shake).
void ShakeCamera(float intensity, float seconds);

}  // namespace skill_effects
