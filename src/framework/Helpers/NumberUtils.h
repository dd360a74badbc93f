#pragma once
#include <cstdint>
#include <string>

class NumberUtils {
public:
    // Short display: 999 -> "999", 1500 -> "1.5k", 12000 -> "12k", 999999 -> "1000k",
    // 2500000 -> "2.5M". At most one decimal, rounded half up; no trailing ".0".
    static std::string GetDisplay(int64_t n);
};
