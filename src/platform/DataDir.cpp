/*
 * Guards the data directory and catches quit signals for the process. DataDirProblem checks the
 * path, then Acquire takes the lock inside the directory, which must exist by then. The signal
 * handler only records a number, which the main code polls through Received.
 */
#include "platform/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

// Climbs to the nearest existing ancestor: for /a/b/c where only /a exists, /a is tested. A
// directory there gives "", a plain file gives the message.
std::string DataDirProblem(const std::string& dir) {
    if (dir.empty()) return "the data dir is empty: give a directory (or leave --data-dir out for the default)";
    std::error_code ec;
    // The nearest part of the path that exists must be a directory for the rest to be created.
    fs::path p = fs::absolute(dir, ec);
    while (!p.empty() && !fs::exists(fs::symlink_status(p, ec)) && p != p.parent_path()) p = p.parent_path();
    if (fs::exists(p, ec) && !fs::is_directory(p, ec))
        return "the data dir '" + dir + "' is not a directory (" + p.string() +
               " is a file): give a directory, or move the file away";
    return "";
}

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const std::string& dir, std::string& error) {
    const std::string path = dir + "/.lock";
    // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
    // the lock on after this process ended.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Without waiting, a lock held elsewhere fails at once with EWOULDBLOCK. The lock belongs to
    // this opening of the file, so a second Acquire in the same process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may change errno.
        const int e = errno;
        ::close(fd);
        error = e == EWOULDBLOCK ? "another Sinkhole Siege is already running on the data dir '" + dir +
                                       "': close it first, or give this one its own --data-dir"
                                 : "cannot lock " + path + ": " + std::strerror(e);
        return nullptr;
    }
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() {
    ::close(fd_);  // drops the lock
}

namespace {
volatile std::sig_atomic_t received = 0;
extern "C" void OnQuitSignal(int sig) {
    if (received != 0) {
        // Asked twice: the player means it.
        std::signal(sig, SIG_DFL);
        // The signal is blocked while its handler runs, so the default action ends the process as
        // the handler returns. Any two count: SIGTERM followed by SIGINT gets here.
        std::raise(sig);
        return;
    }
    received = sig;
}
}  // namespace

void QuitSignals::Install() {
    struct sigaction sa {};
    sa.sa_handler = OnQuitSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets interrupted system calls resume where possible instead of failing with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &sa, nullptr);
}

int QuitSignals::Received() {
    return received;
}

void QuitSignals::Reset() {
    received = 0;
}

}  // namespace platform
