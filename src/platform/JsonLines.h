#pragma once
// Appending records, one JSON object per line, to files in the data dir.
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// Appends `record` as one line to `path` (creating its folder); a write that fails is logged
// once per file and the record dropped, so a read-only data dir never stops the game.
void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record);

// The current frame number, or -1 outside a world.
long long CurrentFrame();

}  // namespace platform
