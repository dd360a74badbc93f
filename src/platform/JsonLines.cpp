#include "platform/JsonLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace platform {

namespace {
// Writes all of `text` or nothing: a failed write is cut back, so a full disk never leaves
// half a line for the next record to run into.
bool AppendAll(int fd, const std::string& text, int& error) {
    struct stat st {};
    const off_t before = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            if (before >= 0 && S_ISREG(st.st_mode)) (void)::ftruncate(fd, before);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record) {
    AppendJsonLine(path, record, kMaxJsonLinesBytes);
}

void AppendJsonLine(const std::string& path, const nlohmann::ordered_json& record, std::uintmax_t maxBytes) {
    namespace fs = std::filesystem;
    static std::mutex mutex;
    static std::set<std::string> failing;
    std::lock_guard<std::mutex> lock(mutex);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string line = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    // Full: the file becomes <path>.1 (replacing the older one) and a new one starts.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) + line.size() > maxBytes && !ec)
        fs::rename(path, path + ".1", ec);
    int error = 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ok = fd >= 0 ? AppendAll(fd, line, error) : (error = errno, false);
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, error = errno;
    if (ok) {
        failing.erase(path);
        return;
    }
    // Once per failing stretch, not once per record.
    if (failing.insert(path).second)
        engine::Debug::LogError("Cannot append to " + path + ": " + std::strerror(error) +
                                "; its records are dropped until it can be written again (check the data "
                                "dir's free space and permissions)");
}

long long CurrentFrame() {
    engine::World* w = engine::World::Current();
    return w ? static_cast<long long>(w->time().frameCount) : -1;
}

}  // namespace platform
