#include "platform/JsonLines.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace platform {

void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record) {
    static std::mutex mutex;
    static std::set<std::string> failed;
    std::lock_guard<std::mutex> lock(mutex);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::app);
    if (out) out << record.dump() << '\n';
    if (!out && failed.insert(path).second)
        engine::Debug::LogError("Cannot append to " + path + ": check that the data dir is writable");
}

long long CurrentFrame() {
    engine::World* w = engine::World::Current();
    return w ? static_cast<long long>(w->time().frameCount) : -1;
}

}  // namespace platform
