// Remote configuration: the desktop file read on a worker thread, its values applied on the
// main loop, and bad files or values named and ignored.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "ServicesFixture.h"
#include "game/hole/HoleRemote.h"
#include "game/skills/UISkill.h"
#include "services/Analytic.h"
#include "services/BannerManager.h"

using namespace services_test;

namespace {

// Brings the facade up for the tests and records how often OnDataFetched fired and on which
// thread, so a test can tell whether values were applied on the main loop.
class RemoteConfigTest : public ServicesTest {
protected:
    // Starts the facade with the SDK ready; true once the fetched values were applied.
    bool FetchAndApply(bool desktop = true) {
        // The desktop reader replaces the fake from SetUp, and goes in before Analytic::Instance()
        // below first asks for the facade. The `remote` pointer is used only with desktop false.
        if (desktop) platform::Platform::Install(std::make_unique<platform::DesktopRemoteConfig>());
        // A static, so it is set to a known value here; a test that still finds "editor-banner"
        // afterwards knows that no remote banner was applied.
        BannerManager::bannerId = "editor-banner";
        Analytic::OnDataFetched.Add([this] {
            ++fetched;
            fetchedOn = std::this_thread::get_id();
        });
        Analytic::Instance();
        RunFrames(1);
        analytics->ResolveDependencies(platform::DependencyStatus::Available);
        // The fake finishes a fetch only when the test calls CompleteFetch, so on this path true
        // means that exactly one fetch was requested, not that values were applied.
        if (!desktop) {
            RunFrames(1);
            return remote->fetches == 1;
        }
        // The file is read on another thread, so frames must keep running until the result is
        // handed over; RunUntilDone gives up after 10 s.
        return RunUntilDone([&] { return fetched > 0; });
    }
    int fetched = 0;
    std::thread::id fetchedOn;
};

TEST_F(RemoteConfigTest, WellFormedValuesReachTheTuningFieldsOnTheMainLoop) {
    WriteDataFile("remote_config.json",
                  R"({"capping_time": 60, "can_watch_ads_to_use_skill": true, "increatement_hole_time": 0,)"
                  R"( "banner_id": "remote-banner"})");
    // The defaults are checked first, so that the 60 and 0 seen after the fetch can only have come
    // from the file.
    EXPECT_EQ(Ads::CappingTime, 45);
    EXPECT_EQ(HoleRemoteValues::remoteIncreatemenTime, 5);
    ASSERT_TRUE(FetchAndApply());
    EXPECT_EQ(fetchedOn, std::this_thread::get_id());
    EXPECT_EQ(Ads::CappingTime, 60);
    EXPECT_TRUE(UISkill::CanWatchAdsToUseSkill);
    EXPECT_EQ(HoleRemoteValues::remoteIncreatemenTime, 0);
    EXPECT_EQ(BannerManager::bannerId, "remote-banner");
    EXPECT_TRUE(log.Contains("Log::: Fetch Remote Config: Completed........"));
    EXPECT_TRUE(log.Contains("remote banner: remote-banner"));
    RunFrames(10);
    EXPECT_EQ(fetched, 1) << "read once per run";
}

// One bad or borderline file and the state expected after it. The last four fields are the values
// after the fetch; where the file supplies nothing usable they equal the starting values 45,
// false, 5 and "editor-banner".
struct BadCase {
    const char* name;
    const char* file;   // nullptr: no file at all
    const char* error;  // "" for none; else part of the error line besides the file path
    // True only when the whole file is unusable, as with broken JSON or a top-level array. A
    // missing file or a single bad value still counts as a completed fetch.
    bool fetchFails;
    float capping;
    bool canWatch;
    int holeTime;
    const char* bannerId;
};

// WithParamInterface adds GetParam() to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class RemoteBadInputTest : public RemoteConfigTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(RemoteBadInputTest, BadFilesAndValuesAreNamedAndTheEarlierValuesStay) {
    const BadCase& c = GetParam();
    if (c.file) WriteDataFile("remote_config.json", c.file);
    ASSERT_TRUE(FetchAndApply()) << "the game goes on";
    const std::string path = (dataDir / "remote_config.json").string();
    // An empty string means that no error may mention the file. Otherwise path and reason must
    // stand in the same error entry, so two unrelated lines can't satisfy the check together.
    if (*c.error) {
        bool named = false;
        for (auto& e : log.entries())
            named |= e.level == engine::LogLevel::Error && e.message.find(path) != std::string::npos &&
                     e.message.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << "an error line with " << path << " and " << c.error;
    } else {
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, path));
    }
    EXPECT_TRUE(log.Contains(c.fetchFails ? "Log::: Fetch Remote Config: Failed........"
                                          : "Log::: Fetch Remote Config: Completed........"));
    EXPECT_EQ(Ads::CappingTime, c.capping);
    EXPECT_EQ(UISkill::CanWatchAdsToUseSkill, c.canWatch);
    EXPECT_EQ(HoleRemoteValues::remoteIncreatemenTime, c.holeTime);
    EXPECT_EQ(BannerManager::bannerId, c.bannerId);
}

// Values are judged one by one: CappingAsText keeps 45 yet still applies "b2" from the same file.
// The number cases sit at the limits: 1e39 fits a double but not a float (about 3.4e38),
// 1000000000000 exceeds a 32-bit int, 2.5 is refused as a whole number while 7.0 is taken as 7,
// and a capping time of 0 is valid while -5 is not. The lambda turns `name` into the test's
// suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, RemoteBadInputTest,
    ::testing::Values(BadCase{"NoFile", nullptr, "", false, 45, false, 5, "editor-banner"},
                      BadCase{"Malformed", R"({"capping_time": 60,)", "not valid JSON", true, 45, false, 5,
                              "editor-banner"},
                      BadCase{"NotAnObject", R"([60, true])", "expected a JSON object", true, 45, false, 5,
                              "editor-banner"},
                      BadCase{"CappingAsText", R"({"capping_time": "sixty", "banner_id": "b2"})",
                              "\"capping_time\" is \"sixty\"", false, 45, false, 5, "b2"},
                      BadCase{"CappingNegative", R"({"capping_time": -5, "increatement_hole_time": 3})",
                              "\"capping_time\" is -5", false, 45, false, 3, "editor-banner"},
                      BadCase{"CappingBeyondFloat", R"({"capping_time": 1e39})", "\"capping_time\"", false,
                              45, false, 5, "editor-banner"},
                      BadCase{"CappingZeroIsASetting", R"({"capping_time": 0})", "", false, 0, false, 5,
                              "editor-banner"},
                      BadCase{"FlagAsNumber", R"({"can_watch_ads_to_use_skill": 1})",
                              "\"can_watch_ads_to_use_skill\" is 1", false, 45, false, 5, "editor-banner"},
                      BadCase{"HoleTimeFractional", R"({"increatement_hole_time": 2.5})",
                              "\"increatement_hole_time\" is 2.5", false, 45, false, 5, "editor-banner"},
                      BadCase{"HoleTimeBeyondInt", R"({"increatement_hole_time": 1000000000000})",
                              "\"increatement_hole_time\"", false, 45, false, 5, "editor-banner"},
                      BadCase{"HoleTimeWholeFloat", R"({"increatement_hole_time": 7.0})", "", false, 45,
                              false, 7, "editor-banner"},
                      BadCase{"BannerAsNumber", R"({"banner_id": 5, "can_watch_ads_to_use_skill": true})",
                              "\"banner_id\" is 5", false, 45, true, 5, "editor-banner"}),
    [](const auto& info) { return std::string(info.param.name); });

// JSON has no notation for NaN or infinity, so these values come through the fake service. NaN
// needs its own check because every ordered comparison with it is false, and a plain "below zero"
// test would let it pass.
TEST_F(RemoteConfigTest, NonFiniteCappingTimesFromTheServiceAreRejected) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        remote->service = {{"capping_time", platform::ConfigValue::Number(bad)}};
        // Reset on each pass, so that one value wrongly accepted can't affect the check of the
        // next.
        Ads::CappingTime = 45;
        Analytic::Instance()->FetchRemoteConfig();
        // The result arrives on a worker thread; the frame after it lets the main loop take it
        // over before the value is checked.
        ASSERT_TRUE(remote->CompleteFetch({}, /*onWorkerThread=*/true));
        RunFrames(1);
        EXPECT_EQ(Ads::CappingTime, 45) << bad;
    }
    // One line for each of the three rejected values.
    EXPECT_EQ(log.Count("\"capping_time\" is"), 3);
}

TEST_F(RemoteConfigTest, AFailedFetchStillAppliesTheValuesActiveBefore) {
    ASSERT_TRUE(FetchAndApply(/*desktop=*/false));
    remote->service = {{"banner_id", platform::ConfigValue::String("first")}};
    ASSERT_TRUE(remote->CompleteFetch());
    RunFrames(1);
    EXPECT_EQ(BannerManager::bannerId, "first");

    remote->service = {{"banner_id", platform::ConfigValue::String("second")}};
    // Overwritten on purpose: finding "first" again below proves that the failed fetch applied the
    // active values anew, rather than leaving the field alone.
    BannerManager::bannerId = "editor-banner";
    Analytic::Instance()->FetchRemoteConfig();
    ASSERT_TRUE(remote->CompleteFetch({platform::FetchStatus::Failure, "offline"}));
    RunFrames(1);
    EXPECT_EQ(BannerManager::bannerId, "first");
    EXPECT_TRUE(log.Contains("Log::: Fetch Remote Config: Failed........"));
    // The event fires after the failed fetch as well as after the successful one.
    EXPECT_EQ(fetched, 2);
}

// Puts a named pipe where the config file belongs, so the reader finds something that exists but
// yields neither data nor an end of file. The first fetch must run into its timeout, the second
// must be cut short by the destructor.
TEST_F(RemoteConfigTest, AFileThatNeverDeliversTimesOutAndNeverHoldsUpQuitting) {
    const std::string fifo = engine::Paths::DataDir() + "/remote_config.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);  // holds it open, writes nothing
    ASSERT_GE(writer, 0);
    // Atomic because the callbacks may run on another thread. `first` is written before `done` is
    // raised and read only after the wait, so it needs no lock.
    std::atomic<int> done{0};
    platform::FetchResult first;
    auto waitFor = [&](int n, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (done < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done >= n;
    };
    // The time is taken before `rc` is destroyed at the end of this lambda, so the difference
    // measured below includes the destructor, which has to end the pending fetch.
    const auto quitStart = [&] {
        platform::DesktopRemoteConfig rc;
        rc.SetFetchTimeout(0.2);
        rc.FetchAsync(0, [&](platform::FetchResult r) {
            first = r;
            ++done;
        });
        EXPECT_TRUE(waitFor(1, 10));
        // A fetch still waiting when the game quits ends at once.
        rc.SetFetchTimeout(3600);
        // With an hour's timeout, a destructor that merely waited would miss the 2 s limit below.
        // `done` reaching 2 shows that the abandoned fetch still called back.
        rc.FetchAsync(0, [&](platform::FetchResult) { ++done; });
        return std::chrono::steady_clock::now();
    }();
    EXPECT_LT(std::chrono::steady_clock::now() - quitStart, std::chrono::seconds(2));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(first.status, platform::FetchStatus::Failure);
    EXPECT_NE(first.error.find("remote_config.json: did not deliver within 0.2 s"), std::string::npos) << first.error;
    ::close(writer);
}

}  // namespace
