/*
 * Funnels the log calls through Debug::Write, which flattens the message to one line and hands it
 * to stderr, the open log file and the registered captures. Settings, file and capture list share
 * one LogState behind its mutex. A LogCapture puts itself on that list when constructed, takes
 * itself off when destroyed, and guards its own entries with a second mutex.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    bool debug = false;
    LogLevel minStderr = LogLevel::Info;
    std::vector<LogCapture*> captures;
};
LogState& S() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "[debug] ";
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
// Keeps every entry a single line.
std::string OneLine(const std::string& m) {
    std::string s = m;
    std::replace(s.begin(), s.end(), '\n', ' ');
    std::replace(s.begin(), s.end(), '\r', ' ');
    return s;
}
// "2026-12-25 21:40:01.123 ", local time; called under the log's lock (std::localtime).
std::string Stamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Milliseconds within the current second: a count of 1700000000123 since the epoch gives 123.
    const int ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    char buf[40] = "";
    if (const std::tm* tm = std::localtime(&t)) {
        const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", tm);
        // strftime returns the characters written, 19 for a four-digit year, so the milliseconds
        // start on top of its terminator.
        std::snprintf(buf + n, sizeof buf - n, ".%03d ", ms);
    }
    return buf;
}
}  // namespace

void Debug::LogDebug(const std::string& m) { Write(LogLevel::Debug, m); }
void Debug::Log(const std::string& m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(LogLevel::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, const std::string& message) {
    auto& s = S();
    // Flattened before the lock is taken, so the copying does not hold up other threads.
    std::string line = OneLine(message);
    std::lock_guard<std::mutex> lock(s.mutex);
    const bool shown = level != LogLevel::Debug || s.debug;
    // echo and minStderr affect stderr alone: with the minimum at Error, an Info line still
    // reaches the file.
    if (shown && s.echo && level >= s.minStderr) {
        std::fputs(Prefix(level), stderr);
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (shown && s.file.is_open()) {
        s.file << Stamp() << Prefix(level) << line << '\n';
        // Flushed per line, so an entry does not sit in the stream's buffer and get lost if the
        // process dies.
        s.file.flush();
    }
    for (LogCapture* c : s.captures) {
        // The lock order is log first, then capture. A capture's readers take only its own lock,
        // so they cannot deadlock with this loop.
        std::lock_guard<std::mutex> l2(c->mutex_);
        c->entries_.push_back({level, line});
    }
}

void Debug::SetLogFile(const std::string& path) {
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!path.empty()) s.file.open(path, std::ios::app);
}
void Debug::StartRunLog(const std::string& path, int keepPrevious) {
    namespace fs = std::filesystem;
    auto& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // The filesystem calls report into ec, which is not read, so a failed move does not keep the
    // new log from opening.
    std::error_code ec;
    auto numbered = [&](int i) { return fs::path(path + "." + std::to_string(i)); };
    fs::remove(numbered(std::max(1, keepPrevious)), ec);
    // Runs from the highest number down so that each target name is already free. With
    // keepPrevious 3, path.3 is removed, path.2 becomes path.3, path.1 becomes path.2, and then
    // path becomes path.1.
    for (int i = keepPrevious - 1; i >= 1; --i)
        if (fs::exists(numbered(i), ec)) fs::rename(numbered(i), numbered(i + 1), ec);
    if (keepPrevious > 0 && fs::exists(path, ec)) fs::rename(path, numbered(1), ec);
    // Truncation matters when path was not moved away, as with keepPrevious 0; the old text would
    // otherwise stay.
    s.file.open(path, std::ios::trunc);
}
void Debug::SetDebugEnabled(bool on) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().debug = on;
}
void Debug::SetEchoToStderr(bool on) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().echo = on;
}
void Debug::SetMinStderrLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().minStderr = level;
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Taking the log's lock here means no Write can be halfway through this capture when its
    // memory goes.
    std::erase(S().captures, this);
}
std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> l(mutex_);
    // Hands back a copy made under the lock, so the caller can walk it while other threads keep
    // logging.
    return entries_;
}
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    std::lock_guard<std::mutex> l(mutex_);
    for (auto& e : entries_)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(const std::string& text) const {
    std::lock_guard<std::mutex> l(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard<std::mutex> l(mutex_);
    entries_.clear();
}

}  // namespace engine
