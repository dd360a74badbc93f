#pragma once
// Where the player's data and the game's content live. Set once at start-up.
#include <string>

namespace engine {

class Paths {
public:
    // $XDG_DATA_HOME/sinkhole-siege, else ~/.local/share/sinkhole-siege, unless overridden.
    static std::string DataDir();
    static void SetDataDir(const std::string& dir);
    // The resources root: the assets/ folder.
    static std::string AssetsDir();
    static void SetAssetsDir(const std::string& dir);
    // Creates the directory and its parents; throws with the path on failure.
    static void EnsureDir(const std::string& dir);
};

}  // namespace engine
