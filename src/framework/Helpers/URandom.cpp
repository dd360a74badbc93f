/*
 * Draws integers and floats from one Mersenne Twister, so each draw shifts the results of later
 * ones. Bounded integers, including those behind Chance, go through Next(min, max), while
 * NextFloat scales NextSingle.
 */
#include "framework/Helpers/URandom.h"

#include <chrono>

URandom::URandom() : gen_() {}
URandom::URandom(uint32_t seed) : gen_(seed) {}

URandom URandom::CreateSeeded() {
    return URandom(GenSeed());
}

uint32_t URandom::GenSeed() {
    auto ticks = std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::mt19937 seeder(static_cast<uint32_t>(ticks & 0xFFFFFFFFu));
    return seeder();
}

int32_t URandom::Next() {
    // Dropping one bit leaves 31, so the result cannot be negative.
    return static_cast<int32_t>(gen_() >> 1);
}

int32_t URandom::Next(int32_t max) {
    return Next(0, max);
}

int32_t URandom::Next(int32_t min, int32_t max) {
    if (min >= max) return min;
    // Rejection sampling over the 32-bit output keeps every value equally likely.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // For a range of 10 the limit is 4294967290, so the top six outputs are redrawn; without that,
    // low remainders would come up slightly more often.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % range);
    uint64_t x;
    do {
        x = gen_();
    } while (x >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(x % range));
}

bool URandom::Chance(int32_t percent) {
    return percent >= Next(0, 100);
}

float URandom::NextFloat(float min, float max) {
    if (min >= max) return min;
    return min + (max - min) * NextSingle();
}

float URandom::NextSingle() {
    // The division is done in double because a float cannot hold every 32-bit output exactly.
    return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0);
}
