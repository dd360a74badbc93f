#pragma once
// Random picks and chances. Without a generator argument they draw from the engine's shared
// generator (engine::Random); with a URandom they draw from it (inclusive ranges).
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/Helpers/URandom.h"

class RGUtility {
public:
    // T{} (null) for an empty list and the only element of a one-element list, without
    // drawing; otherwise a uniform element.
    template <class T>
    static T Pick(const std::vector<T>& list) {
        if (list.empty()) return T{};
        if (list.size() == 1) return list[0];
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T>
    static T PickOne(const std::vector<T>& list) {
        return Pick(list);
    }
    template <class T>
    static T Pick(const std::vector<T>& list, URandom& rand) {
        if (list.empty()) return T{};
        if (list.size() == 1) return list[0];
        return list[static_cast<size_t>(rand.Next(0, static_cast<int>(list.size()) - 1))];
    }

    // `count` distinct elements, in the order drawn. Throws when count exceeds the list.
    template <class T>
    static std::vector<T> RandomPick(URandom& rand, const std::vector<T>& list, int count) {
        if (count < 0 || static_cast<size_t>(count) > list.size())
            throw std::out_of_range("RandomPick: cannot pick " + std::to_string(count) +
                                    " distinct elements from a list of " + std::to_string(list.size()));
        std::vector<int> unused(list.size());
        for (size_t i = 0; i < unused.size(); ++i) unused[i] = static_cast<int>(i);
        std::vector<T> out;
        out.reserve(static_cast<size_t>(count));
        for (int n = 0; n < count; ++n) {
            int i = rand.Next(0, static_cast<int>(unused.size()) - 1);
            out.push_back(list[static_cast<size_t>(unused[static_cast<size_t>(i)])]);
            unused.erase(unused.begin() + i);
        }
        return out;
    }

    // True when an integer drawn from [0, 99] is below chancePer100.
    static bool Chance(int chancePer100) { return engine::Random::Range(0, 100) < chancePer100; }
    // True when a float drawn from [0, 1] is below chance01.
    static bool Chancef(float chance01) { return engine::Random::value() < chance01; }
};
