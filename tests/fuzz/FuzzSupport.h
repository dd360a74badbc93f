#pragma once
// Shared by the fuzz targets: a quiet headless world over the shipped content, and the one
// way a target reports a broken promise (abort, so the fuzzer keeps the input).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"

namespace fuzz {

// A scratch dir of this process: the data dir, and an assets root that sees the shipped
// content plus a "Fuzz" folder a target writes its input into.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        fs::path d = fs::temp_directory_path() / ("sinkhole-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d / "data");
        fs::create_directories(d / "assets" / "Fuzz");
        std::error_code ec;
        for (auto& e : fs::directory_iterator(SINKHOLE_SOURCE_DIR "/assets"))
            fs::create_directory_symlink(e.path(), d / "assets" / e.path().filename(), ec);
        return d;
    }();
    return dir;
}

inline void Quiet() {
    engine::Debug::SetEchoToStderr(false);
    engine::Debug::SetLogFile("");
}

inline void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace fuzz
