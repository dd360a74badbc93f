#pragma once
// What the skills share for their looks: effects dropped into the scene where a skill lands.
#include "engine/content/Prefab.h"
#include "engine/core/Math.h"

namespace skill_effects {

// An effect from its template at a world position (its own particles or a timer end it);
// nothing for an empty template.
void Spawn(const engine::PrefabRef& effect, const engine::Vector3& position);

}  // namespace skill_effects
