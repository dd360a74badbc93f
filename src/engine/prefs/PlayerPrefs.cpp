/*
 * Holds typed preferences in a map guarded by one mutex, fills it from a JSON file when the store
 * is built and writes the whole map back on Save. The static facade finds the current world's
 * store on each call and adds the typed reading with defaults. Set and Delete touch memory only
 * and mark the store dirty; an explicit Save or the world's shutdown carries the changes to disk.
 * Load tells two kinds of damage apart: an odd value costs only its own key, while an unusable
 * file is moved aside and the store starts empty.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// The form is 20240131-235959, 15 characters, so it fits the buffer and sorts by time as text.
std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The float's shortest decimal form, as the double JSON writes: 0.1f is stored as "0.1", not
// "0.10000000149011612", and reads back as the same float.
double ShortestDouble(float f) {
    char buf[64];
    // to_chars writes no terminator, so one byte is held back for the '\0' that strtod needs.
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Reads errno at the moment of the call, so call it before anything else, such as close, can
// overwrite the value.
std::string Errno() {
    return std::strerror(errno);
}

bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may accept only part of the data, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal arrived before anything was written; the same bytes are tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// A free name beside the record for a copy a person should look at.
std::string AsideName(const std::string& path) {
    std::error_code ec;
    std::string aside = path + ".bad-" + UtcStamp();
    // symlink_status does not follow links, so a dangling link also counts as a taken name. A
    // second copy within one second ends in "-2".
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".bad-" + UtcStamp() + "-" + std::to_string(n);
    return aside;
}

// A stored value the store can hold and write back unchanged; nullopt (and why) otherwise.
std::optional<PrefsStore::Value> ReadValue(const Json& v, std::string& why) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) {
        // Signed and unsigned numbers are compared in their own type, so a huge unsigned one
        // cannot wrap into range: 2147483647 is kept, 2147483648 is refused.
        bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                        : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int>::max();
        if (fits) return v.get<int>();
        why = Excerpt(v) + " is outside the int range";
        return std::nullopt;
    }
    if (v.is_number_float()) {
        // Beyond float range it would load as infinity and be written back as null.
        const double d = v.get<double>();
        // 1e38 is kept and 1e39 refused.
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
        why = Excerpt(v) + " is outside the float range";
        return std::nullopt;
    }
    why = "a " + std::string(v.type_name()) + " (expected a string, int or float)";
    return std::nullopt;
}

// Each save writes its own temporary file (process id and a count), so two writers never
// share one; prefs.json.tmp-<pid>-<n>.
std::string TempPrefix(const std::string& path) {
    return fs::path(path).filename().string() + ".tmp-";
}
std::string TempName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}
// Temporary files left by a process that died mid-save; those of a live process are its own.
void RemoveStaleTemps(const std::string& path) {
    std::error_code ec;
    const std::string prefix = TempPrefix(path);
    for (auto& e : fs::directory_iterator(fs::path(path).parent_path(), ec)) {
        std::string name = e.path().filename().string();
        // rfind from position 0 can match only at the start, which makes this a prefix test.
        if (name.rfind(prefix, 0) != 0) continue;
        // strtol stops at the dash before the count: "prefs.json.tmp-812-3" gives 812. A name
        // without digits gives 0 and counts as stale.
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // Signal 0 sends nothing and only asks whether the process exists; EPERM means it does,
        // under another user. A file with this process's own id is taken as left by an earlier
        // process that had the same id.
        const bool alive = pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (!alive) fs::remove(e.path(), ec);
    }
}
}  // namespace

PrefsStore::PrefsStore(World&) : path_(Paths::DataDir() + "/prefs.json") {
    Load();
}

PrefsStore::~PrefsStore() = default;

void PrefsStore::Load() {
    std::error_code ec;
    RemoveStaleTemps(path_);
    // A dangling link counts as existing here, then fails to open below and is moved aside like
    // any other unreadable record.
    if (!fs::exists(fs::symlink_status(path_, ec))) return;  // first run

    std::string problem;
    std::string text;
    if (fs::is_directory(path_, ec)) {
        problem = "it is a directory";
    } else {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream ss;
        // An empty file sets the fail bit on ss, not on in, so it goes on to the parser as empty
        // text.
        if (in) ss << in.rdbuf();
        if (!in || in.bad()) problem = "it cannot be read";
        text = ss.str();
    }
    // Values gather here and reach values_ only once the file as a whole has proved usable.
    std::map<std::string, Value> values;
    std::string refused;  // keys whose value cannot be held, each with why
    if (problem.empty()) {
        std::optional<Json> parsed = TryParseJson(text, problem);
        if (parsed && !parsed->is_object())
            problem = "expected an object of key/value pairs, got " + std::string(parsed->type_name());
        // parsed is dereferenced below, so this relies on TryParseJson filling problem whenever it
        // returns nothing.
        if (problem.empty()) {
            for (auto it = parsed->begin(); it != parsed->end(); ++it) {
                std::string why;
                if (auto v = ReadValue(it.value(), why))
                    values[it.key()] = std::move(*v);
                else
                    refused += "\n  \"" + Excerpt(it.key(), 60) + "\": " + why;
            }
        }
    }
    if (problem.empty() && !refused.empty()) {
        // One odd key never costs the rest of the store; the file as it was is copied aside.
        std::string aside = AsideName(path_);
        fs::copy_file(path_, aside, ec);
        Debug::LogWarning("Preferences file '" + path_ + "': these keys keep their defaults" + refused +
                          (ec ? "" : "\nThe file as it was is kept as '" + aside + "'"));
        // Set only when the copy succeeded, so setAsidePath does not name a file that was not
        // made.
        if (!ec) setAside_ = aside;
    }
    if (problem.empty()) {
        values_ = std::move(values);
        return;
    }

    // Keep the bad record for a person to look at; never parse it again or write over it.
    std::string aside = AsideName(path_);
    fs::rename(path_, aside, ec);
    if (ec) {
        Debug::LogError("Preferences file '" + path_ + "' is unusable (" + problem +
                        ") and could not be moved aside (" + ec.message() +
                        "); starting with first-run values");
        return;
    }
    setAside_ = aside;
    Debug::LogWarning("Preferences file '" + path_ + "' is unusable (" + problem +
                      "); starting with first-run values. The file was kept as '" + aside + "'");
}

void PrefsStore::Set(const std::string& key, Value value) {
    std::lock_guard<std::mutex> l(mutex_);
    values_[key] = std::move(value);
    // Marked even when the new value equals the old one.
    dirty_ = true;
}

std::optional<PrefsStore::Value> PrefsStore::Get(const std::string& key) const {
    std::lock_guard<std::mutex> l(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // A copy leaves the lock, so a later Set or Delete cannot change what the caller holds.
    return it->second;
}

bool PrefsStore::Has(const std::string& key) const {
    std::lock_guard<std::mutex> l(mutex_);
    return values_.count(key) > 0;
}

void PrefsStore::Delete(const std::string& key) {
    std::lock_guard<std::mutex> l(mutex_);
    // Deleting an absent key leaves the store clean and causes no write at shutdown.
    if (values_.erase(key) > 0) dirty_ = true;
}

void PrefsStore::DeleteAll() {
    std::lock_guard<std::mutex> l(mutex_);
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool PrefsStore::dirty() const {
    std::lock_guard<std::mutex> l(mutex_);
    return dirty_;
}

// Takes no lock itself: Save calls it with mutex_ held, and locking that mutex twice in one thread
// would hang.
std::string PrefsStore::Serialise() const {
    Json j = Json::object();
    for (auto& [k, v] : values_) {
        if (auto* s = std::get_if<std::string>(&v))
            j[k] = *s;
        else if (auto* i = std::get_if<int>(&v))
            j[k] = *i;
        else if (std::isfinite(std::get<float>(v)))
            j[k] = ShortestDouble(std::get<float>(v));
        // A non-finite float would be written as null and cost the whole file at the next start.
    }
    return j.dump(2) + "\n";
}

bool PrefsStore::Save() {
    // Held through the disk work, so a Set from another thread waits and its change is not lost
    // when dirty_ is cleared at the end.
    std::lock_guard<std::mutex> l(mutex_);
    if (stopped_) return false;
    const std::string dir = fs::path(path_).parent_path().string();
    const std::string tmp = TempName(path_);
    // Every failure up to the rename ends here: log, remove the temporary file, leave dirty_ as it
    // was so that a later Save tries again.
    auto fail = [&](const std::string& why) {
        Debug::LogError("Could not save preferences to '" + path_ + "': " + why +
                        "; the previous record is unchanged");
        ::unlink(tmp.c_str());
        return false;
    };
    try {
        Paths::EnsureDir(dir);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    const std::string text = Serialise();

    // 1. The new record, complete and on disk, under a temporary name in the same directory.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create '" + tmp + "': " + Errno());
    if (!WriteAll(fd, text)) {
        // Taken before close, which may change errno.
        std::string why = Errno();
        ::close(fd);
        return fail("cannot write '" + tmp + "': " + why);
    }
    // The data must be on disk before the rename; otherwise a power cut could leave the record's
    // name on an incomplete file.
    if (::fsync(fd) != 0) {
        std::string why = Errno();
        ::close(fd);
        return fail("cannot sync '" + tmp + "': " + why);
    }
    if (::close(fd) != 0) return fail("cannot close '" + tmp + "': " + Errno());
    // The finished temporary file is left in place on purpose, and stopped_ makes later calls
    // return false.
    if (interruptBeforeRename_) {
        stopped_ = true;
        return false;
    }
    // 2. Atomically replace the old record.
    if (::rename(tmp.c_str(), path_.c_str()) != 0) return fail("cannot rename '" + tmp + "': " + Errno());
    // 3. Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new record is already in place, so a failure here is only a warning and Save still
    // reports success.
    if (dfd < 0 || ::fsync(dfd) != 0)
        Debug::LogWarning("Preferences saved to '" + path_ +
                          "' but the directory could not be synced: " + Errno());
    if (dfd >= 0) ::close(dfd);
    dirty_ = false;
    return true;
}

void PrefsStore::OnWorldShutdown() {
    // dirty() has released the lock by the time Save takes it.
    if (dirty()) Save();
}

// ---------------------------------------------------------------------------- facade
namespace {
PrefsStore& Store() {
    return World::Get().System<PrefsStore>();
}
template <class T>
T GetAs(const std::string& key, T def) {
    auto v = Store().Get(key);
    if (!v) return def;
    // No conversion between types: an int 3 read through GetFloat gives the default, not 3.0.
    if (auto* t = std::get_if<T>(&*v)) return *t;
    return def;
}
}  // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().Set(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetAs<std::string>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().Set(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return GetAs<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    // Stopped here because Serialise would silently leave such a value out of the file.
    if (!std::isfinite(value)) {
        Debug::LogError("PlayerPrefs.SetFloat(\"" + key +
                        "\") refused a non-finite value; the key keeps its old value");
        return;
    }
    Store().Set(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetAs<float>(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().Has(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store().Delete(key);
}
void PlayerPrefs::DeleteAll() {
    Store().DeleteAll();
}
void PlayerPrefs::Save() {
    Store().Save();
}

}  // namespace engine
