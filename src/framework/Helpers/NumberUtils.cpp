#include "framework/Helpers/NumberUtils.h"

namespace {
// n / unit with at most one decimal, in integers so no binary fraction creeps in.
std::string Tenths(int64_t n, int64_t unit, const char* suffix) {
    int64_t tenths = (n + unit / 20) / (unit / 10);
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(tenths % 10);
    return s + suffix;
}
}  // namespace

std::string NumberUtils::GetDisplay(int64_t n) {
    if (n < 1000) return std::to_string(n);
    if (n <= 999999) return Tenths(n, 1000, "k");
    return Tenths(n, 1000000, "M");
}
