#pragma once
// The project's physics settings, from assets/PhysicsSettings.json:
//   {"layers": {"6": "Ground", ...}, "ignore": [["Army", "Army"], ...],
//    "gravity": [0, -9.81, 0], "fixedTimestep": 0.02}
// Every key is optional. Layer names in "ignore" are those under "layers" or the built-in
// ones ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI"), or layer numbers.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PhysicsSettings {
    std::map<int, std::string> layerNames;
    std::vector<std::pair<int, int>> ignore;  // layer pairs that never touch
    Vector3 gravity{0, -9.81f, 0};            // m/s²
    float fixedTimestep = 0.02f;              // seconds, > 0

    // Throws ContentError naming `file`, the JSON path and what to fix.
    static PhysicsSettings Parse(const std::string& text, const std::string& file);
    // The project's file; the defaults above when it does not exist.
    static PhysicsSettings Load();
};

}  // namespace engine
