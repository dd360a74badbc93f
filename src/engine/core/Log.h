#pragma once
// The engine's debug log: single lines at three levels, to stderr, to a file in the data dir
// and to any capture sink a test installs.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Debug {
public:
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Opens (appends to) the log file; empty path closes it.
    static void SetLogFile(const std::string& path);
    // stderr echo: on by default; tests and benchmarks may quiet it.
    static void SetEchoToStderr(bool on);
    static void SetMinStderrLevel(LogLevel level);
};

// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    std::vector<LogEntry> entries() const;
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear();

private:
    friend class Debug;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
