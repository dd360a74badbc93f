#pragma once
// The unit kind ids. They also name the templates: "Armies/" + id and "Enemies/" + id + "Enemy".
#include <array>
#include <string_view>

class UnitIds {
public:
    static constexpr const char* GEM_BOY = "GemBoy";
    static const std::array<const char*, 59> Names;
    // Exact (ordinal) comparison.
    static bool Contains(std::string_view unitId);
};
