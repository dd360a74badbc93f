/*
 * Draws its values from one shared mt19937, so each draw moves the sequence on and the order of
 * calls decides the results.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/World.h"

namespace engine {

namespace {
std::mt19937& Gen() {
    static std::mt19937 gen = [] {
        // The reset goes through InitState, so the run's fold stays in force after it.
        StaticResets::Register([] { Random::InitState(Random::kDefaultSeed); });
        return std::mt19937(Random::kDefaultSeed);
    }();
    return gen;
}
uint32_t runFold = 0;  // the run's seed XOR the default one: 0 leaves every seed as it was
}  // namespace

void Random::InitState(uint32_t seed) { Gen().seed(seed ^ runFold); }
void Random::SetRunSeed(uint32_t seed) {
    // The default seed cancels out: InitState computes kDefaultSeed ^ (seed ^ kDefaultSeed), which
    // is seed itself.
    runFold = seed ^ kDefaultSeed;
    InitState(kDefaultSeed);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(Gen());
}
float Random::Range(float lo, float hi) {
    if (hi < lo) std::swap(lo, hi);
    double u = std::generate_canonical<double, 32>(Gen());  // [0,1)
    return static_cast<float>(lo + (hi - lo) * u);
}
float Random::value() {
    return static_cast<float>(static_cast<double>(Gen()()) / static_cast<double>(std::mt19937::max()));
}
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points of the cube outside the sphere are drawn again, which keeps the spread even;
        // about 52% of tries pass.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}
Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
