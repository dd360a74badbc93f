#pragma once
// The data dir as the game's process holds it: checked before use, locked for the process's
// life so a second instance cannot write the same record, and the quit signals a desktop
// sends (SIGTERM, SIGHUP, SIGINT) turned into the same clean quit as closing the window.
#include <memory>
#include <string>

namespace platform {

// "" when `dir` can serve as the data dir (it exists as a directory, or can be created);
// otherwise what is wrong, in words that say what to fix.
std::string DataDirProblem(const std::string& dir);

// An exclusive lock on <dir>/.lock, held until destroyed (or the process ends, even by a
// kill: the kernel drops it).
class DataDirLock {
public:
    // nullptr and `error` set when another process holds the lock or it cannot be taken.
    static std::unique_ptr<DataDirLock> Acquire(const std::string& dir, std::string& error);
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

// Quit signals: after Install, the first SIGTERM, SIGHUP or SIGINT is only noted (the frame
// loop asks QuitSignal and quits cleanly, saving); a second of them ends the process at once.
class QuitSignals {
public:
    static void Install();
    // The signal number received, 0 when none.
    static int Received();
    // Tests: forget a received signal.
    static void Reset();
};

}  // namespace platform
