#pragma once
// The one way outside JSON text becomes a value: every failure of the JSON library (syntax,
// a number beyond double range, nesting deeper than kMaxJsonDepth) comes back as a
// ContentError naming the file, the JSON path where it happened and what is wrong.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/content/Reflection.h"

namespace engine {

// Deeper than anything we author (a scene is about a dozen levels); refused while parsing,
// before anything that recurses over the value (dump, prefab compile) can run out of stack.
constexpr int kMaxJsonDepth = 64;

// Throws ContentError(file, "$.a[2]", what) for malformed text.
Json ParseJson(const std::string& text, const std::string& file);
// The same without throwing: nullopt and `error` saying where and what, without a file name
// (the caller names the file in its own words).
std::optional<Json> TryParseJson(const std::string& text, std::string& error);

// A value as it appears in an error message: its JSON text cut to `max` characters ("..."
// after a cut), so a 10 MB value never lands whole in the log.
std::string Excerpt(const Json& j, size_t max = 60);
std::string Excerpt(const std::string& text, size_t max = 60);

}  // namespace engine
