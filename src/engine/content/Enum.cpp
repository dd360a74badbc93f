/*
 * Splits the text of an enumerator list into name and value pairs, continuing the count from the
 * previous entry when no value is given.
 */
#include "engine/content/Enum.h"

#include <cctype>
#include <cstdlib>

namespace engine::detail {

std::vector<std::pair<std::string, int>> ParseEnumSpec(const char* list) {
    std::vector<std::pair<std::string, int>> out;
    std::string s(list);
    int next = 0;
    size_t i = 0;
    auto trim = [](std::string t) {
        size_t a = 0, b = t.size();
        while (a < b && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
        while (b > a && std::isspace(static_cast<unsigned char>(t[b - 1]))) --b;
        return t.substr(a, b - a);
    };
    while (i <= s.size()) {
        size_t comma = s.find(',', i);
        std::string item = trim(s.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
        // An empty item, as after a trailing comma, is skipped without advancing the count.
        if (!item.empty()) {
            size_t eq = item.find('=');
            std::string name = trim(item.substr(0, eq));
            int value = next;
            if (eq != std::string::npos) {
                std::string v = trim(item.substr(eq + 1));
                // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal.
                value = static_cast<int>(std::strtol(v.c_str(), nullptr, 0));
            }
            out.emplace_back(name, value);
            // So "A = 2, B, C = 7, D" yields 2, 3, 7 and 8.
            next = value + 1;
        }
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    return out;
}

}  // namespace engine::detail
