#pragma once
// Appending records, one JSON object per line, to files in the data dir.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// A records file past this size is rotated: it becomes <path>.1 (replacing the one before)
// and a new file starts, so the records of many runs keep to about twice this on disk.
constexpr std::uintmax_t kMaxJsonLinesBytes = 1024 * 1024;

// Appends `record` as one line to `path` (creating its folder). A write that fails (a full
// disk, a read-only data dir) leaves no partial line, drops the record and is logged once
// until a write succeeds again, so it never stops the game.
void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record);
// The same with another rotation size (tests).
void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record, std::uintmax_t maxBytes);

// The current frame number, or -1 outside a world.
long long CurrentFrame();

}  // namespace platform
