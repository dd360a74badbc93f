#pragma once
// The tests use the engine's ground-with-opening builder.
#include "engine/graphics/GroundWithOpening.h"

namespace testing_support {
using engine::BuildGroundWithOpening;
using GroundMesh = engine::GroundMesh;
}  // namespace testing_support
