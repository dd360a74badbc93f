#pragma once
// The engine's shared random generator. Integer ranges exclude the upper bound; float ranges
// include both ends. Reset to its default seed when a world is destroyed.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    // Reseeds the generator. Game code reseeds it from instance ids, so each seed is folded
    // with the run's seed: `--seed` varies a whole run, and the default run is unchanged.
    static void InitState(uint32_t seed);
    // The run's seed: what every later InitState is folded with; reseeds at once.
    static void SetRunSeed(uint32_t seed);
    // [minInclusive, maxExclusive); returns min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max]
    static float Range(float min, float max);
    // [0, 1]
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    static constexpr uint32_t kDefaultSeed = 0x5EED5EEDu;
};

}  // namespace engine
