// A child saves the record in a loop and is killed at random moments; every file left must
// parse and hold a record at least as new as the last save the child confirmed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/content/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Kills per run; SINKHOLE_KILLS=1000 for a longer run.
int Kills() {
    const char* v = std::getenv("SINKHOLE_KILLS");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 300;
}

// The child: saves sequence numbers (each with a record of some size, as the player's is)
// and reports each one on `fd` once Save has returned.
[[noreturn]] void SaveForever(const fs::path& dir, int fd, long long start) {
    engine::Debug::SetEchoToStderr(false);
    engine::Paths::SetDataDir(dir.string());
    engine::World world;
    const std::string padding(2000, 'p');
    for (long long n = start;; ++n) {
        engine::PlayerPrefs::SetString("UserDataKey", "{\"Level\":" + std::to_string(n) + ",\"pad\":\"" + padding + "\"}");
        engine::PlayerPrefs::SetInt("seq", static_cast<int>(n));
        engine::PlayerPrefs::Save();
        if (::write(fd, &n, sizeof n) != sizeof n) _exit(3);
    }
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(CrashConsistency, KilledMidSaveLeavesACompleteRecordNoOlderThanTheLastConfirmed) {
    const fs::path dir = fs::temp_directory_path() / ("sinkhole-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    long long confirmed = 0;
    int torn = 0, lost = 0;
    const int kills = Kills();
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForever(dir, fds[1], confirmed + 1);
        }
        ::close(fds[1]);
        // Let it start saving, then kill it at a random moment.
        long long n = 0;
        ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "the child never saved";
        confirmed = n;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) confirmed = n;
        ::close(fds[0]);

        std::string error;
        auto j = engine::TryParseJson(ReadFile(dir / "prefs.json"), error);
        if (!j || !j->contains("seq") || !j->contains("UserDataKey")) {
            ++torn;
            ADD_FAILURE() << "kill " << k << ": torn record: " << error;
            break;
        }
        const long long stored = (*j)["seq"].get<long long>();
        if (stored < confirmed) {
            ++lost;
            ADD_FAILURE() << "kill " << k << ": stored " << stored << " after confirming " << confirmed;
        }
        confirmed = std::max(confirmed, stored);
    }
    // No temporary files pile up: each start clears those of dead writers.
    {
        engine::Paths::SetDataDir(dir.string());
        engine::World world;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("seq"), static_cast<int>(confirmed));
    }
    int temps = 0;
    for (auto& e : fs::directory_iterator(dir)) temps += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(temps, 0);
    std::printf("crash consistency: %d kills, %d torn, %d lost, last record %lld\n", kills, torn, lost, confirmed);
    fs::remove_all(dir);
}
