#pragma once
// The engine's debug log: single lines at four levels, to stderr, to a file in the data dir
// (each line stamped with the local time) and to any capture sink a test installs. Debug
// lines reach stderr and the file only once enabled; captures always see them.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Debug {
public:
    static void LogDebug(const std::string& message);
    static void Log(const std::string& message);
    static void LogWarning(const std::string& message);
    static void LogError(const std::string& message);
    static void Write(LogLevel level, const std::string& message);

    // Opens (appends to) the log file; empty path closes it.
    static void SetLogFile(const std::string& path);
    // One file per run: the previous runs' logs move along (path.1 is the last run's, up to
    // path.<keepPrevious>; older ones go), then a fresh file opens at path.
    static void StartRunLog(const std::string& path, int keepPrevious);
    static void SetDebugEnabled(bool on);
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
