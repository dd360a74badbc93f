/*
 * Serves typed configuration values from a JSON file that worker threads read. Values move in two
 * steps: a fetch fills fetched_, ActivateAsync copies that to active_, and GetValue reads only
 * active_, so a finished fetch changes nothing until it is activated. mutex_ guards both maps, the
 * source name and the thread list, but is not held while a file is read or a callback runs. The
 * destructor tells the workers to stop and joins them.
 */
#include "platform/RemoteConfig.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "engine/content/JsonText.h"
#include <sstream>

#include "engine/core/Paths.h"

namespace platform {

namespace {
// The whole file, never blocking for long: a non-blocking descriptor polled in short steps
// until end of file, `timeout` seconds, or `stopping`.
bool ReadBounded(const std::string& path, double timeout, const std::atomic<bool>& stopping, std::string& text,
                 std::string& error) {
    // O_NONBLOCK keeps both the open and the reads from hanging on a pipe; O_CLOEXEC keeps the
    // descriptor out of programs started by this process.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    // A steady clock, so changing the system time neither shortens nor extends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    char buf[65536];
    bool ok = false;
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
            // Checked after the append, so the text can pass the limit by at most one buffer. A
            // file of exactly 1048576 bytes is accepted.
            if (text.size() > DesktopRemoteConfig::kMaxFileBytes) {
                error = path + ": larger than " + std::to_string(DesktopRemoteConfig::kMaxFileBytes) + " bytes";
                break;
            }
            // While data keeps coming, neither the deadline nor `stopping` is looked at; the size
            // limit is what bounds this path.
            continue;
        }
        if (n == 0) {
            ok = true;
            break;
        }
        if (errno == EINTR) continue;
        // EAGAIN only means that nothing has arrived yet; other errors end the read.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = path + ": cannot be read (" + std::strerror(errno) + ")";
            break;
        }
        if (stopping || std::chrono::steady_clock::now() >= deadline) {
            char secs[32];
            std::snprintf(secs, sizeof secs, "%g", timeout);
            error = path + ": did not deliver within " + secs + " s; the values fetched before stay";
            break;
        }
        // Waits for data for at most 50 ms, so a stop request is noticed soon. The result is not
        // needed, because the next read tells what happened.
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
    ::close(fd);
    // True only once end of file was reached; otherwise `text` may hold just a part.
    return ok;
}
}  // namespace

ConfigValue ConfigValue::Bool(bool v) {
    ConfigValue c;
    c.kind_ = Kind::Bool;
    c.bool_ = v;
    return c;
}
ConfigValue ConfigValue::Number(double v) {
    ConfigValue c;
    c.kind_ = Kind::Number;
    c.number_ = v;
    // Keeps a whole number as an integer too: 3.0 gives 3, while 3.5, NaN and the infinities give
    // none. The upper bound is 2^63 and is excluded, because it does not fit in int64_t and
    // casting it would be undefined; -2^63 fits and is included.
    if (std::isfinite(v) && v == std::floor(v) && v >= -9.2233720368547758e18 && v < 9.2233720368547758e18)
        c.integer_ = static_cast<int64_t>(v);
    return c;
}
// Keeps the exact integer beside the double, which rounds beyond 2^53: 9007199254740993 stays
// exact in AsLong but reads as 9007199254740992 in AsDouble.
ConfigValue ConfigValue::Integer(int64_t v) {
    ConfigValue c;
    c.kind_ = Kind::Number;
    c.number_ = static_cast<double>(v);
    c.integer_ = v;
    return c;
}
ConfigValue ConfigValue::String(std::string v) {
    ConfigValue c;
    c.kind_ = Kind::String;
    c.text_ = std::move(v);
    return c;
}
ConfigValue ConfigValue::Other(std::string text) {
    ConfigValue c;
    c.kind_ = Kind::Other;
    c.text_ = std::move(text);
    return c;
}

std::optional<bool> ConfigValue::AsBool() const {
    if (kind_ == Kind::Bool) return bool_;
    return std::nullopt;
}
std::optional<double> ConfigValue::AsDouble() const {
    if (kind_ == Kind::Number) return number_;
    return std::nullopt;
}
// integer_ is itself optional, so a number such as 3.5 also gives nothing.
std::optional<int64_t> ConfigValue::AsLong() const {
    if (kind_ == Kind::Number) return integer_;
    return std::nullopt;
}
std::optional<std::string> ConfigValue::AsString() const {
    if (kind_ == Kind::String) return text_;
    return std::nullopt;
}

std::string ConfigValue::Describe() const {
    switch (kind_) {
        case Kind::Missing:
            return "nothing";
        case Kind::Bool:
            return bool_ ? "true" : "false";
        case Kind::Number: {
            // Integers are printed in full; the stream below keeps six significant digits and
            // would turn 1234567 into 1.23457e+06.
            if (integer_) return std::to_string(*integer_);
            std::ostringstream s;
            s << number_;
            return s.str();
        }
        case Kind::String:
            // dump adds the quotes and escapes, so the text "3" can be told from the number 3.
            return nlohmann::json(text_).dump();
        case Kind::Other:
            return text_;
    }
    return "";
}

// ---------------------------------------------------------------------------- desktop
DesktopRemoteConfig::~DesktopRemoteConfig() {
    // Set before joining, so that a worker waiting for data gives up instead of using its whole
    // timeout.
    stopping_ = true;
    std::vector<std::thread> workers;
    {
        // The threads are moved out under the lock but joined without it: a worker needs mutex_ to
        // store its values, and joining while holding it would deadlock. A fetch callback must not
        // destroy this object, as its thread would then join itself.
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& t : workers)
        if (t.joinable()) t.join();
}

bool DesktopRemoteConfig::Parse(const std::string& text, const std::string& source,
                                std::map<std::string, ConfigValue>& out, std::string& error) {
    std::optional<engine::Json> parsed = engine::TryParseJson(text, error);
    if (!parsed) {
        error = source + ": not valid JSON (" + error + "); fix the file or delete it";
        return false;
    }
    const engine::Json& j = *parsed;
    if (!j.is_object()) {
        error = source + ": expected a JSON object of keys and values, got " + j.dump().substr(0, 60);
        return false;
    }
    // Cleared only once the text has proved to be an object, so a failed parse leaves `out` as it
    // was.
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // The unsigned test must precede the integer test, which accepts unsigned values too and
        // would wrap the large ones. 9223372036854775808 is thus stored as a double, readable by
        // AsDouble but not AsLong. A null becomes Other, which is not the same as Missing.
        if (v.is_boolean())
            out[it.key()] = ConfigValue::Bool(v.get<bool>());
        else if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            out[it.key()] = ConfigValue::Number(v.get<double>());
        else if (v.is_number_integer())
            out[it.key()] = ConfigValue::Integer(v.get<int64_t>());
        else if (v.is_number())
            out[it.key()] = ConfigValue::Number(v.get<double>());
        else if (v.is_string())
            out[it.key()] = ConfigValue::String(v.get<std::string>());
        else
            out[it.key()] = ConfigValue::Other(v.dump().substr(0, 60));
    }
    return true;
}

// The expiry argument is ignored, so each call reads the file again. When fetches overlap, the
// last successful one to finish decides fetched_.
void DesktopRemoteConfig::FetchAsync(double, std::function<void(FetchResult)> done) {
    // The path is taken here, on the caller's thread, where the data dir is set.
    const std::string path = engine::Paths::DataDir() + "/remote_config.json";
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = path;
    // The worker uses `this`, which stays valid because the destructor joins the threads kept in
    // this list.
    workers_.emplace_back([this, path, done = std::move(done)] {
        FetchResult result;
        std::map<std::string, ConfigValue> values;
        std::error_code ec;
        // Without a file, `values` stays empty and the status stays Success, so the values fetched
        // before are replaced by none.
        if (std::filesystem::exists(path, ec)) {
            std::string text, error;
            if (!ReadBounded(path, fetchTimeout_, stopping_, text, error) || !Parse(text, path, values, error))
                result = {FetchStatus::Failure, error};
        }
        if (result.status == FetchStatus::Success) {
            std::lock_guard<std::mutex> l(mutex_);
            fetched_ = std::move(values);
        }
        // Called on the worker thread with the lock released, so the callback may call
        // ActivateAsync or GetValue without deadlocking.
        if (done) done(result);
    });
}

void DesktopRemoteConfig::ActivateAsync() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces the whole map, so a key gone from the file is gone here too. Being a copy, it
    // leaves fetched_ ready to be activated again.
    active_ = fetched_;
}

// Returns a copy, so a later activation cannot change a value already handed out. An unknown key
// gives a value of kind Missing.
ConfigValue DesktopRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = active_.find(key);
    return it == active_.end() ? ConfigValue() : it->second;
}

std::string DesktopRemoteConfig::SourceName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Before the first fetch there is no stored path, so the one a fetch would use is built here.
    return source_.empty() ? engine::Paths::DataDir() + "/remote_config.json" : source_;
}

}  // namespace platform
