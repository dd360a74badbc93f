#pragma once
// A seeded Mersenne Twister (MT19937) whose integer ranges include both ends. The range
// reduction is our own, so a seed gives the same draws on every platform.
#include <cstdint>
#include <random>

class URandom {
public:
    // The generator's own default seed.
    URandom();
    explicit URandom(uint32_t seed);

    // Seeded from GenSeed().
    static URandom CreateSeeded();
    // A seed drawn from a generator seeded with the low 32 bits of the current time in ticks
    // (100 ns).
    static uint32_t GenSeed();

    // [0, 2^31 - 1]
    int32_t Next();
    // [0, max]; 0 when max <= 0.
    int32_t Next(int32_t max);
    // [min, max]; min without drawing when min >= max.
    int32_t Next(int32_t min, int32_t max);
    // True when percent >= Next(0, 100).
    bool Chance(int32_t percent);
    // min without drawing when min >= max, else min + (max - min) * NextSingle().
    float NextFloat(float min, float max);
    // [0, 1], 1 included.
    float NextSingle();

private:
    std::mt19937 gen_;
};
