// sinkhole: the game's entry point. Parses the command line, sets up the data dir and log,
// builds the world (headless or windowed) and runs frames until quit or --frames.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "sinkhole: %s\n", parsed.error.c_str());
        return 2;
    }
    app::Options& o = parsed.options;
    if (std::string problem = app::ResolveDisplay(o, args.empty(), !app::NoDisplay()); !problem.empty()) {
        std::fprintf(stderr, "sinkhole: %s\n", problem.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("Sinkhole Siege %s\n", app::Version());
        return 0;
    }
    try {
        return app::Run(o);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("fatal: ") + e.what());
        return 1;
    }
}
