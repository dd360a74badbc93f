// The real game as a desktop runs it: quit signals save, one instance per data dir, a data
// dir that cannot be one is refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the game binary as a child process and judges it from outside, by its exit code and the
// files in dir: out.txt, sinkhole.log and prefs.json. The directory name carries the process id
// and the test name, so tests running side by side do not share one.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sinkhole-proc-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the game with `args`; stderr and stdout go to <dir>/out.txt.
    pid_t Start(std::vector<std::string> args) {
        pid_t pid = ::fork();
        if (pid == 0) {
            std::string out = (dir / "out.txt").string();
            // Opened for appending because two instances may write here in one test; truncating
            // would wipe what the first had printed.
            FILE* f = std::freopen(out.c_str(), "a", stdout);
            if (f) ::dup2(::fileno(stdout), 2);
            // The pointers refer to this process's copy of args, which stays alive until execv
            // replaces the process. The list must end in a null pointer.
            std::vector<char*> argv{const_cast<char*>(SINKHOLE_GAME_BINARY)};
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and buffered output
            // inherited from the test process.
            _exit(127);
        }
        return pid;
    }
    // The exit code, or 128 + signal; -1 when it has not ended within `seconds`.
    static int Wait(pid_t pid, double seconds = 60) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            // On timeout the child is killed and then reaped, so that neither a running game nor a
            // zombie is left behind.
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // An unhandled SIGTERM (15) would give 143, so a result of 0 means the game caught the
        // signal and ended by itself.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Read(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Waits until the game has written its first log lines (it is in its frame loop).
    bool WaitForLog(const std::string& text, double seconds = 60) {
        // Reads the whole file again on each pass. A log that does not exist yet reads as empty,
        // so this may be called straight after Start.
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Read(dir / "sinkhole.log").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    fs::path dir;
};

}  // namespace

TEST_F(GameProcessTest, QuitSignalsSaveTheRecordAndExitCleanly) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        // Without this the previous signal's files would satisfy the checks, and WaitForLog would
        // return before the new process was ready.
        fs::remove(dir / "prefs.json");
        fs::remove(dir / "sinkhole.log");
        pid_t pid = Start({"--headless", "--data-dir", dir.string()});
        ASSERT_TRUE(WaitForLog("Level Total Power")) << Read(dir / "out.txt");
        ::kill(pid, sig);
        EXPECT_EQ(Wait(pid), 0) << Read(dir / "out.txt");
        EXPECT_NE(Read(dir / "prefs.json").find("UserDataKey"), std::string::npos);
        EXPECT_NE(Read(dir / "sinkhole.log").find("Quit on signal"), std::string::npos);
    }
}

TEST_F(GameProcessTest, ASecondInstanceOnTheSameDataDirSaysSoAndExits2) {
    // Given no --frames, so it keeps running and holds the directory until it is signalled below.
    pid_t first = Start({"--headless", "--data-dir", dir.string()});
    ASSERT_TRUE(WaitForLog("Level Total Power"));
    // Has a frame limit, so it would end by itself with another code if it were wrongly let in.
    pid_t second = Start({"--headless", "--frames", "10", "--data-dir", dir.string()});
    EXPECT_EQ(Wait(second), 2);
    EXPECT_NE(Read(dir / "out.txt").find("another Sinkhole Siege is already running"), std::string::npos)
        << Read(dir / "out.txt");
    ::kill(first, SIGTERM);
    EXPECT_EQ(Wait(first), 0);
    // Once the first is gone the dir is free again.
    EXPECT_EQ(Wait(Start({"--headless", "--frames", "10", "--data-dir", dir.string()})), 0);
}

TEST_F(GameProcessTest, ADataDirThatCannotBeOneExits2) {
    std::ofstream(dir / "file") << "x";
    const struct {
        const char* name;
        std::string dataDir;
        const char* message;
    } cases[] = {
        {"empty", "", "--data-dir needs a directory"},
        {"a file", (dir / "file").string(), "is not a directory"},
        {"below a file", (dir / "file" / "sub").string(), "is not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Start appends, and two of the cases expect the same message, so an old out.txt could
        // pass for this case's output.
        fs::remove(dir / "out.txt");
        EXPECT_EQ(Wait(Start({"--headless", "--frames", "5", "--data-dir", c.dataDir})), 2);
        EXPECT_NE(Read(dir / "out.txt").find(c.message), std::string::npos) << Read(dir / "out.txt");
    }
}
