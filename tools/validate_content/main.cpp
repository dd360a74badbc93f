// validate_content [assets dir]: checks the layouts against the tables and templates and that
// every template instantiates. Prints each problem as "file: what is wrong"; exits 1 if any.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "ContentValidator.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

int main(int argc, char** argv) {
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::fprintf(stderr, "usage: validate_content [assets dir]   (default: the source tree's assets/)\n");
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : engine::Paths::AssetsDir();
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "validate_content: %s is not a directory\n", dir.c_str());
        return 2;
    }
    // Nothing here should write the player's files; the world gets a scratch data dir.
    const auto scratch =
        std::filesystem::temp_directory_path() / ("validate-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    engine::Paths::SetDataDir(scratch.string());
    engine::Debug::SetEchoToStderr(false);

    const auto problems = ContentValidator::Validate(dir);
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    for (const auto& p : problems) std::printf("%s\n", p.ToString().c_str());
    if (!problems.empty()) {
        std::fprintf(stderr, "validate_content: %zu problem%s in %s\n", problems.size(),
                     problems.size() == 1 ? "" : "s", dir.c_str());
        return 1;
    }
    std::printf("validate_content: %s is consistent\n", dir.c_str());
    return 0;
}
