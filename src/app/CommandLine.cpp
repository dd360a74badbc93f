/*
 * Turns the argument list into an Options value and settles whether a run gets a window.
 * ParseCommandLine walks the arguments once, returns at the first bad one, and checks combinations
 * of flags only after the walk, because flags may come in either order. ResolveDisplay then
 * adjusts the parsed options to a machine with no display. Nothing here prints or exits: problems
 * come back as text and an empty string means success, so the error must be looked at before the
 * options, which may be half filled.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {
// Accepts s only if the whole of it is one decimal number within lo to hi, both ends included.
// from_chars skips no blanks and takes no plus sign, and it reports empty or overflowing text
// through ec. The check p == e refuses trailing text such as "12abc". When the number is merely
// out of range, out has already been written, so callers use it only after a true result.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}
}  // namespace

// The defaults quoted in this text are plain words, not read from Options, so a changed default or
// range has to be changed here too.
std::string HelpText() {
    return "Usage: sinkhole [options]\n"
           "\n"
           "  --help              show this text and exit\n"
           "  --version           print the version and exit\n"
           "  --headless          run without a window, GPU or audio device (fixed 1/60 s frames)\n"
           "  --frames N          stop after N frames\n"
           "  --data-dir DIR      where the player's record and logs live\n"
           "                      (default $XDG_DATA_HOME/sinkhole-siege or ~/.local/share/sinkhole-siege)\n"
           "  --assets DIR        the content root (default: the assets/ folder of the source tree)\n"
           "  --screenshot FILE   write a PNG of the window after the last frame (needs --frames)\n"
           "  --sandbox           open the developer sandbox scene\n"
           "  --scene NAME        start in the named scene (assets/Scenes/NAME.json)\n"
           "  --autoplay          let the bot play through the real input layer\n"
           "  --levels N          with --autoplay: stop after N levels have ended\n"
           "  --revive WHAT       with --autoplay: 'accept' or 'decline' (default) the revive offer\n"
           "  --shop on|off       with --autoplay: buy the cheapest skin the coins allow before a round (default on)\n"
           "  --upgrades on|off   with --autoplay: buy the size, time and XP upgrades before a round, cheapest\n"
           "                      first, while the coins allow (default on)\n"
           "  --reward WHAT       with --autoplay: take the 'plain' reward (default) or the 'video' multiple\n"
           "  --skills WHICH      with --autoplay: skill cards to take: 'free' (default: free or paid with coins), 'video' (the rest by video too) or 'none'\n"
           "  --consent ANSWER    'accept' or 'decline' the consent form without showing it\n"
           "                      (headless runs without it ask nothing)\n"
           "  --no-ads            run without any ad network\n"
           "  --connectivity-watch  probe the connection and show the no-internet popup\n"
           "  --seed N            seed the shared random generator\n"
           "  --stats             at exit, print frame times, time to the first frame and peak memory\n"
           "                      (and with --autoplay, each level's CPU and game seconds by phase)\n"
           "  --fullscreen        fill the screen (F11 toggles it)\n"
           "  --window WxH        a window of that size (default: the size it had last time)\n"
           "  --max-fps N         hold the window's frame rate at most N (for measuring)\n"
           "  --dev               developer keys: Left/Right skin, P battle, B battle now, H more time\n"
           "  --battle N          with --dev: every round goes straight to a battle of N against N\n"
           "  --verbose           debug lines in the log too\n"
           "\n"
           "Keys: Escape goes back (closes the top popup, else opens the settings), M mutes,\n"
           "F11 toggles fullscreen. Tab/Shift+Tab or the pad's d-pad move the focus over the\n"
           "buttons; Return, Space or the pad's A tap it. The arrow keys and the pad's stick steer\n"
           "the hole (and start the round), and move the focus on a popup. The pad's B or Start goes back.\n";
}

// If a flag is repeated the last value wins, since each one simply overwrites its option. The
// lambdas share r, so a helper that returns false has already set the error and the caller just
// returns.
ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Takes i by reference and moves it onto the value, so the loop's own ++i then lands on the
    // next flag.
    auto needValue = [&](size_t& i, const std::string& flag, std::string& out) -> bool {
        // Text starting with "--" counts as the next flag, not as a value: "--scene --stats" is an
        // error instead of a scene named "--stats". A single dash passes, so "--frames -1" gets as
        // far as the range check and is refused there. An empty argument passes as well.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
            r.error = "option " + flag + " needs a value";
            return false;
        }
        out = args[++i];
        return true;
    };
    // The range goes into the message as well as the check, so the two cannot drift apart. A
    // missing value keeps the message needValue set.
    auto needInt = [&](size_t& i, const std::string& flag, long long lo, long long hi, long long& out) -> bool {
        std::string v;
        if (!needValue(i, flag, v)) return false;
        if (!ParseInt(v, lo, hi, out)) {
            r.error = "option " + flag + " expects a whole number from " + std::to_string(lo) + " to " +
                      std::to_string(hi) + ", got '" + v + "'";
            return false;
        }
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        long long n = 0;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--sandbox") o.sandbox = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--no-ads") o.noAds = true;
        else if (a == "--dev") o.dev = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--max-fps") {
            if (!needInt(i, a, 1, 1000, n)) return r;
            o.maxFps = static_cast<int>(n);
        } else if (a == "--window") {
            std::string v;
            if (!needValue(i, a, v)) return r;
            // Splits at the first 'x': "540x960" gives "540" and "960". In "540x960x2" the second
            // part is "960x2", which ParseInt refuses because of the trailing text.
            const size_t x = v.find('x');
            // Parsed into locals first, so the two sizes reach the options together or not at all.
            // The lower bound of 200 also keeps a given width apart from 0, which means no
            // --window.
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 200, 16384, w) ||
                !ParseInt(v.substr(x + 1), 200, 16384, h)) {
                r.error = "option --window expects WIDTHxHEIGHT, each from 200 to 16384 (e.g. 540x960), got '" + v + "'";
                return r;
            }
            o.windowWidth = static_cast<int>(w);
            o.windowHeight = static_cast<int>(h);
        }
        else if (a == "--connectivity-watch") o.connectivityWatch = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--frames") {
            // The lower bound of 1 keeps a given count apart from the default of -1, which the
            // --screenshot check below relies on.
            if (!needInt(i, a, 1, 100000000, n)) return r;
            o.frames = static_cast<int>(n);
        } else if (a == "--battle") {
            if (!needInt(i, a, 1, 1000, n)) return r;
            o.battleSize = static_cast<int>(n);
        } else if (a == "--levels") {
            if (!needInt(i, a, 1, 100000, n)) return r;
            o.levels = static_cast<int>(n);
        } else if (a == "--seed") {
            // The upper bound is the largest 32-bit unsigned value, so the cast below loses
            // nothing. 0 is a real seed: the option is a std::optional, and Run tests whether it
            // is set, not its value.
            if (!needInt(i, a, 0, 4294967295LL, n)) return r;
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--revive") {
            std::string v;
            if (!needValue(i, a, v)) return r;
            if (v != "accept" && v != "decline") {
                r.error = "option --revive expects 'accept' or 'decline', got '" + v + "'";
                return r;
            }
            o.acceptRevive = v == "accept";
        } else if (a == "--shop") {
            std::string v;
            if (!needValue(i, a, v)) return r;
            if (v != "on" && v != "off") {
                r.error = "option --shop expects 'on' or 'off', got '" + v + "'";
                return r;
            }
            o.botShop = v == "on";
        } else if (a == "--upgrades") {
            std::string v;
            if (!needValue(i, a, v)) return r;
            if (v != "on" && v != "off") {
                r.error = "option --upgrades expects 'on' or 'off', got '" + v + "'";
                return r;
            }
            o.botUpgrades = v == "on";
        } else if (a == "--reward") {
            std::string v;
            if (!needValue(i, a, v)) return r;
            if (v != "plain" && v != "video") {
                r.error = "option --reward expects 'plain' or 'video', got '" + v + "'";
                return r;
            }
            o.rewardVideo = v == "video";
        } else if (a == "--skills") {
            // Read straight into the option, so the "free" default survives only when the flag is
            // absent, and a refused word stays in the options beside the error.
            if (!needValue(i, a, o.skills)) return r;
            if (o.skills != "free" && o.skills != "video" && o.skills != "none") {
                r.error = "option --skills expects 'free', 'video' or 'none', got '" + o.skills + "'";
                return r;
            }
        } else if (a == "--consent") {
            if (!needValue(i, a, o.consent)) return r;
            if (o.consent != "accept" && o.consent != "decline") {
                r.error = "option --consent expects 'accept' or 'decline', got '" + o.consent + "'";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!needValue(i, a, o.dataDir)) return r;
            // Run takes an empty dataDir as "not given" and would use the default directory, so an
            // explicit empty one, such as an unset shell variable in quotes, is stopped here.
            if (o.dataDir.empty()) {
                r.error = "option --data-dir needs a directory, got an empty one";
                return r;
            }
        } else if (a == "--assets") {
            if (!needValue(i, a, o.assetsDir)) return r;
        } else if (a == "--screenshot") {
            if (!needValue(i, a, o.screenshot)) return r;
        } else if (a == "--scene") {
            if (!needValue(i, a, o.scene)) return r;
        } else {
            r.error = "unknown option '" + a + "' (see --help)";
            return r;
        }
    }
    // A flag that means nothing without another (or beside another) is an error naming both.
    auto has = [&](const char* flag) {
        for (const std::string& a : args)
            if (a == flag) return true;
        return false;
    };
    // Keeps the first error found, so the order of the calls below decides which message is shown
    // when several combinations are wrong.
    auto needs = [&](const char* flag, bool ok, const std::string& what) {
        if (r.error.empty() && has(flag) && !ok) r.error = "option " + std::string(flag) + " " + what;
    };
    needs("--battle", o.dev, "needs --dev (it is a developer's measuring run)");
    needs("--levels", o.autoplay, "needs --autoplay (it counts the bot's levels)");
    needs("--revive", o.autoplay, "needs --autoplay (it answers the bot's revive offers)");
    needs("--reward", o.autoplay, "needs --autoplay (it picks the bot's rewards)");
    needs("--upgrades", o.autoplay, "needs --autoplay (it sets what the bot buys)");
    needs("--screenshot", o.frames > 0, "needs --frames N to know when to take it");
    // Only an explicit --headless is tested here. A machine without a display is left to
    // ResolveDisplay.
    for (const char* windowOnly : {"--screenshot", "--fullscreen", "--window", "--max-fps"})
        needs(windowOnly, !o.headless, "needs the window: drop --headless");
    // One check covers both orders on the command line, since it runs after all arguments are
    // read.
    needs("--window", !o.fullscreen, "and --fullscreen exclude each other: pick one");
    return r;
}

// Expects options that parsed without an error and may change them. Without a display, Run would
// go headless by itself, so a request for a window has to be refused here to be noticed at all.
std::string ResolveDisplay(Options& o, bool noArguments, bool hasDisplay) {
    // Help and version only print text, so they need neither a display nor a change to the
    // options.
    if (hasDisplay || o.headless || o.help || o.version) return {};
    if (noArguments) {
        o.headless = true;
        o.autoplay = true;
        // Without a level limit the bot would play on until a quit, as levels defaults to -1.
        o.levels = 1;
        return {};
    }
    // The bot can play unseen, so the run goes headless unless an option asks for the window.
    // "--autoplay --levels 3" runs headless, while "--autoplay --max-fps 30" falls through to the
    // error. The comparisons test for the defaults in Options, so a changed default must be
    // changed here too.
    if (o.autoplay && o.screenshot.empty() && !o.fullscreen && o.windowWidth == 0 && o.maxFps < 0) {
        o.headless = true;
        return {};
    }
    return "no display found (DISPLAY and WAYLAND_DISPLAY are unset): add --headless, or run under "
           "xvfb-run for the window";
}

}  // namespace app
