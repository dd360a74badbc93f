#pragma once
// Checks the game's content as a whole: the level and battle layouts against the level table,
// the unit kinds, the templates and the maps they are placed on; and that every template
// instantiates in a headless world. Each problem names the file (relative to the assets root)
// and what is wrong with it.
#include <string>
#include <vector>

struct ContentProblem {
    std::string file;  // "LevelDatas/Level03.json"
    std::string what;  // "jsonUnits[4]: unknown unit id \"Ninja9\""
    std::string ToString() const { return file + ": " + what; }
};

class ContentValidator {
public:
    // Runs every check on the assets under `assetsDir`, in a headless world of its own (one
    // must not be current already). The resources root is switched to `assetsDir` and left
    // there. Never throws for bad content: every fault is a problem in the list.
    static std::vector<ContentProblem> Validate(const std::string& assetsDir);
};
