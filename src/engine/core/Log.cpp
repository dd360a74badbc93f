#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace engine {

namespace {
struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    LogLevel minStderr = LogLevel::Info;
    std::vector<LogCapture*> captures;
};
LogState& S() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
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
}  // namespace

void Debug::Log(const std::string& m) { Write(LogLevel::Info, m); }
void Debug::LogWarning(const std::string& m) { Write(LogLevel::Warning, m); }
void Debug::LogError(const std::string& m) { Write(LogLevel::Error, m); }

void Debug::Write(LogLevel level, const std::string& message) {
    auto& s = S();
    std::string line = OneLine(message);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.echo && level >= s.minStderr) {
        std::fputs(Prefix(level), stderr);
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << line << '\n';
        s.file.flush();
    }
    for (LogCapture* c : s.captures) {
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
    std::erase(S().captures, this);
}
std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> l(mutex_);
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
