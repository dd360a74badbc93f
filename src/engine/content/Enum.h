#pragma once
// Enumerations with names, for logs ("State not found: Menu") and for content that names
// values. Declare with ENGINE_ENUM at namespace scope or ENGINE_NESTED_ENUM inside a class:
//   ENGINE_ENUM(GameState, Prepare = 0, Menu = 1, Hole = 2)
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Parses "A, B = 3, C" into (name, value) pairs.
std::vector<std::pair<std::string, int>> ParseEnumSpec(const char* list);
}  // namespace detail

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EngineEnumSpec(static_cast<E*>(nullptr)); };

template <NamedEnum E>
const std::vector<std::pair<std::string, int>>& EnumEntries() {
    static const auto entries = detail::ParseEnumSpec(EngineEnumSpec(static_cast<E*>(nullptr)));
    return entries;
}

// The value's name, or its number when it has none.
template <class E>
std::string EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        for (auto& [n, v] : EnumEntries<E>())
            if (v == static_cast<int>(value)) return n;
    }
    return std::to_string(static_cast<long long>(value));
}

template <NamedEnum E>
std::optional<E> EnumParse(std::string_view name) {
    for (auto& [n, v] : EnumEntries<E>())
        if (n == name) return static_cast<E>(v);
    return std::nullopt;
}

template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (auto& [n, v] : EnumEntries<E>()) out.push_back(static_cast<E>(v));
    return out;
}

}  // namespace engine

#define ENGINE_ENUM(Name, ...)                                                  \
    enum class Name : int { __VA_ARGS__ };                                      \
    inline constexpr const char* EngineEnumSpec(Name*) { return #__VA_ARGS__; }

#define ENGINE_NESTED_ENUM(Name, ...)                                                  \
    enum class Name : int { __VA_ARGS__ };                                             \
    friend constexpr const char* EngineEnumSpec(Name*) { return #__VA_ARGS__; }
