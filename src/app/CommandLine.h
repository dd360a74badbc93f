#pragma once
// The game's command line. Parse errors name the flag and exit with code 2.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool sandbox = false;
    bool autoplay = false;
    bool noAds = false;
    bool connectivityWatch = false;  // the desktop's ad networks need no connection, so off by default
    bool stats = false;  // print frame times and peak memory at exit
    int frames = -1;  // stop after N frames; -1 runs until quit
    int levels = -1;  // autoplay: stop after N level ends
    bool acceptRevive = false;  // autoplay: take the revive offer (watch its video)
    bool botShop = true;        // autoplay: buy the cheapest affordable skin before a round
    bool botUpgrades = true;    // autoplay: buy the round's hole upgrades, cheapest first
    bool rewardVideo = false;  // autoplay: take the level's reward through the video multiplier
    // autoplay: which skill cards to take, "free" (default), "video" (free ones and the rest
    // by video) or "none"
    std::string skills = "free";
    std::string consent;  // "accept" or "decline" answers the consent form; empty asks in the window
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;
    std::string scene;  // start scene override
    bool dev = false;   // the developer keys
    int battleSize = 0;  // dev: every round goes straight to a battle of this many a side
    bool verbose = false;  // debug lines in the log
    int maxFps = -1;    // window: hold the frame rate at most this low; -1: 60
    bool fullscreen = false;
    int windowWidth = 0, windowHeight = 0;  // --window WxH; 0: the size it had last time
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when parsing succeeded
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
// Decides headless or window for a machine with or without a display. With no arguments and
// no display the game plays a short autoplay demo headless; with arguments it needs
// --headless or --autoplay. Returns the error to print (exit 2), or empty.
std::string ResolveDisplay(Options& o, bool noArguments, bool hasDisplay);
std::string HelpText();

}  // namespace app
