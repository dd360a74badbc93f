// The command line: flags that need another, window-only flags, and the no-display rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommandLine.h"

using app::Options;
using app::ParseCommandLine;

namespace {

// A wanted error is matched as a fragment, so the rest of the message may change without breaking
// the row. Where two faults could mix, the rows keep one apart: "--battle 0" comes with --dev so
// that only its range is wrong, and "80x60" is well formed but under 200, which must give the
// range message and not the WIDTHxHEIGHT one.
TEST(CommandLineTest, AFlagThatNeedsAnotherIsAnErrorNamingBoth) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // a part of it; empty: accepted
    };
    const Case cases[] = {
        {{"--levels", "3"}, "--levels needs --autoplay"},
        {{"--autoplay", "--levels", "3"}, ""},
        {{"--revive", "accept"}, "--revive needs --autoplay"},
        {{"--upgrades", "off"}, "--upgrades needs --autoplay"},
        {{"--autoplay", "--upgrades", "some"}, "--upgrades expects 'on' or 'off'"},
        {{"--autoplay", "--upgrades", "off", "--shop", "on"}, ""},
        {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
        {{"--headless", "--max-fps", "20"}, "--max-fps needs the window: drop --headless"},
        {{"--headless", "--fullscreen"}, "--fullscreen needs the window"},
        {{"--window", "800x600", "--fullscreen"}, "--window and --fullscreen exclude each other"},
        {{"--window", "800"}, "--window expects WIDTHxHEIGHT"},
        {{"--window", "80x60"}, "from 200 to 16384"},
        {{"--max-fps", "0"}, "--max-fps expects a whole number from 1"},
        {{"--window", "720x1280", "--max-fps", "20", "--dev", "--verbose"}, ""},
        {{"--battle", "300"}, "--battle needs --dev"},
        {{"--dev", "--battle", "0"}, "--battle expects a whole number from 1 to 1000"},
        {{"--dev", "--battle", "300"}, ""},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const auto r = ParseCommandLine(c.args);
        // Accepted rows need their own branch: find("") succeeds on any string, so the fragment
        // check would pass them even with an error set.
        if (c.error.empty()) EXPECT_EQ(r.error, "");
        else EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
    // The table looks only at messages; this checks that the values reach the options.
    const Options o = ParseCommandLine({"--window", "720x1280", "--max-fps", "20", "--dev"}).options;
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    EXPECT_EQ(o.maxFps, 20);
    EXPECT_TRUE(o.dev);
    // Upgrades are on with --autoplay alone, so it is "off" that has to clear the flag.
    EXPECT_TRUE(ParseCommandLine({"--autoplay"}).options.botUpgrades);
    EXPECT_FALSE(ParseCommandLine({"--autoplay", "--upgrades", "off"}).options.botUpgrades);
}

TEST(CommandLineTest, WithoutADisplayTheGameNeedsHeadlessOrTheBot) {
    struct Case {
        std::vector<std::string> args;
        bool ok, headless, autoplay;
    };
    // In the second row nobody passes --headless, yet the run ends up headless because the bot can
    // play unseen. The last row has the bot too but is refused, since --max-fps needs the window.
    const Case cases[] = {
        {{}, true, true, true},  // the short demo
        {{"--levels", "3", "--autoplay"}, true, true, true},
        {{"--headless"}, true, true, false},
        {{"--frames", "10"}, false, false, false},
        {{"--autoplay", "--max-fps", "20"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args[0]);
        auto r = ParseCommandLine(c.args);
        ASSERT_EQ(r.error, "");
        const std::string problem = app::ResolveDisplay(r.options, c.args.empty(), false);
        EXPECT_EQ(problem.empty(), c.ok) << problem;
        if (!c.ok) {
            EXPECT_NE(problem.find("--headless"), std::string::npos);
        }
        // A refused row has no meaningful headless column, so it is compared only on success;
        // autoplay is compared either way.
        if (c.ok) {
            EXPECT_EQ(r.options.headless, c.headless);
        }
        EXPECT_EQ(r.options.autoplay, c.autoplay);
        // With a display nothing changes.
        auto again = ParseCommandLine(c.args).options;
        EXPECT_EQ(app::ResolveDisplay(again, c.args.empty(), true), "");
        // The options are parsed afresh because the call above may have changed the first set.
        // Headless may be on here only if the arguments asked for it.
        EXPECT_FALSE(again.headless && !std::count(c.args.begin(), c.args.end(), "--headless"));
    }
}

}  // namespace
