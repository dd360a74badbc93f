// The log file: one per run with the last few kept, a time on every line, debug lines only
// once enabled.
#include <fstream>
#include <regex>
#include <sstream>

#include "TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class LogFileTest : public testing_support::WorldTest {
protected:
    // The log file and the debug switch are set through static calls rather than on the test's
    // world, so both are put back for the tests that follow.
    void TearDown() override {
        Debug::SetLogFile("");
        Debug::SetDebugEnabled(false);
        WorldTest::TearDown();
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path Log() const { return dataDir / "sinkhole.log"; }
};

TEST_F(LogFileTest, EachRunStartsAFreshFileAndKeepsTheLastFew) {
    // Six runs with four kept: the current file holds run 6, .1 to .4 hold runs 5 down to 2, and
    // run 1 has dropped off the end, so there is no .5.
    for (int run = 1; run <= 6; ++run) {
        Debug::StartRunLog(Log().string(), 4);
        Debug::Log("run " + std::to_string(run));
    }
    Debug::SetLogFile("");
    EXPECT_EQ(Read(Log()).find("run 5"), std::string::npos) << "only this run's lines";
    EXPECT_NE(Read(Log()).find("run 6"), std::string::npos);
    for (int back = 1; back <= 4; ++back)
        EXPECT_NE(Read(dataDir / ("sinkhole.log." + std::to_string(back))).find("run " + std::to_string(6 - back)),
                  std::string::npos)
            << back;
    EXPECT_FALSE(fs::exists(dataDir / "sinkhole.log.5"));
}

TEST_F(LogFileTest, LinesCarryTheirTimeAndDebugLinesWaitToBeEnabled) {
    Debug::StartRunLog(Log().string(), 4);
    // Logged before debug lines are enabled: it stays out of the file for good, yet the fixture's
    // log still captures it.
    Debug::LogDebug("Loaded Ninja with id Ninja");
    Debug::LogWarning("low on disk");
    Debug::SetDebugEnabled(true);
    Debug::LogDebug("now shown");
    Debug::SetLogFile("");
    const std::string text = Read(Log());
    EXPECT_EQ(text.find("Loaded Ninja"), std::string::npos);
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Loaded Ninja with id Ninja")) << "tests still see it";
    // A match needs the date, the time to the millisecond, the level tag and the line end, so two
    // matches mean both lines were written whole.
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(warning|debug)\] (low on disk|now shown)\n)");
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()), 2) << text;
}

}  // namespace
