/*
 * Resolves the data and assets directories afresh on each call: a stored override wins, then a
 * non-empty environment variable, then a fallback. Setting an empty override brings the lookup
 * back.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace engine {

namespace {
std::string& DataOverride() {
    static std::string s;
    return s;
}
std::string& AssetsOverride() {
    static std::string s;
    return s;
}
}  // namespace

std::string Paths::DataDir() {
    if (!DataOverride().empty()) return DataOverride();
    // A variable that is set but empty counts as unset; otherwise the result would be a path at
    // the filesystem root.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/sinkhole-siege";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/sinkhole-siege";
    return "./sinkhole-data";
}
void Paths::SetDataDir(const std::string& dir) { DataOverride() = dir; }

std::string Paths::AssetsDir() {
    if (!AssetsOverride().empty()) return AssetsOverride();
    if (const char* a = std::getenv("SINKHOLE_ASSETS"); a && *a) return a;
#ifdef SINKHOLE_ASSETS_DIR
    return SINKHOLE_ASSETS_DIR;
#else
    return "assets";
#endif
}
void Paths::SetAssetsDir(const std::string& dir) { AssetsOverride() = dir; }

void Paths::EnsureDir(const std::string& dir) {
    std::error_code ec;
    // A directory that already exists is not an error here, so repeated calls are fine.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("Cannot create directory '" + dir + "': " + ec.message());
}

}  // namespace engine
