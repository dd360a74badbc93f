// Game events: queued, sent one per frame once the SDK is ready, cut off above level 40;
// the desktop SDK's JSON lines; revenue reports to analytics and attribution.
#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "game/data/Profile.h"
#include "services/Analytic.h"
#include "services/AppsflyerManager.h"
#include "services/TrackRevenueUtils.h"

using namespace services_test;
using platform::AnalyticsParameter;
using Names = std::vector<std::string>;

namespace {

// Drives event and revenue reporting against the fixture's fakes and checks what arrives, when and
// in which order. Game events go through Analytic's queue, so a test starts the singleton,
// resolves the SDK's dependencies and runs frames before it looks at what was sent. Revenue
// reports go through TrackRevenueUtils and are checked straight after the call, with no frame in
// between. Two tests install a desktop SDK in place of a fake and read back the JSON lines it
// wrote.
class AnalyticTest : public ServicesTest {
protected:
    // The frame lets the new instance run its start step. Whatever that step should find, such as
    // the profile's level or another installed SDK, is set before this call.
    void StartAnalytic() {
        Analytic::Instance();
        RunFrames(1);
    }
};

TEST_F(AnalyticTest, EventsWaitForTheSdkThenLeaveOnePerFrameInOrder) {
    StartAnalytic();
    EXPECT_TRUE(log.Contains("analytic start "));
    Analytic::LogEvent("level_start_1");
    Analytic::LogEvent("shop_click");
    Analytic::LogEvent("level_win_1");
    RunFrames(5);
    EXPECT_TRUE(analytics->sent.empty()) << "nothing leaves before the SDK is ready";
    EXPECT_EQ(remote->fetches, 0);

    // The answer is delivered as if from a worker thread, and the first event is expected only
    // after one further frame, not inside this call.
    ASSERT_TRUE(
        analytics->ResolveDependencies(platform::DependencyStatus::Available, /*onWorkerThread=*/true));
    RunFrames(1);
    EXPECT_EQ(analytics->Names(), (Names{"level_start_1"}));
    RunFrames(3);
    ASSERT_EQ(analytics->Names(), (Names{"level_start_1", "shop_click", "level_win_1"}));
    // Frames are compared with the first event's: if it left in frame N, the others left in N+1
    // and N+2. Two events were left for the three frames run above, so the spare frame also shows
    // that nothing is sent twice.
    EXPECT_EQ(analytics->sent[1].frame, analytics->sent[0].frame + 1);
    EXPECT_EQ(analytics->sent[2].frame, analytics->sent[0].frame + 2);
    EXPECT_TRUE(analytics->sent[0].parameters.empty());
    EXPECT_TRUE(log.Contains("analytic log event: shop_click"));
    // The remote configuration is fetched once, always from the service.
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(remote->lastCacheExpiry, 0);
}

// The pair holds the player's level and whether a game event logged at that level is expected to
// be sent.
class LevelCutTest : public AnalyticTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(LevelCutTest, GameEventsStopAboveLevel40ButRevenueStillGoes) {
    const auto [level, reported] = GetParam();
    Profile::Instance().SetLevel(level);
    StartAnalytic();
    analytics->ResolveDependencies(platform::DependencyStatus::Available);
    Analytic::LogEvent("level_start_" + std::to_string(level));
    RunFrames(3);
    EXPECT_EQ(analytics->sent.size(), reported ? 1u : 0u);

    // No frame runs between this report and its check, so the impression does not pass through the
    // event queue. At level 41 the queue has sent nothing, yet the impression must still arrive.
    platform::AdInfo info{"unit", "INTER", "Net", "", 0.01};
    TrackRevenueUtils::SendRevenueMAXToFirebase(&info);
    EXPECT_EQ(analytics->sent.back().name, "ad_impression");
}

// 40 and 41 sit on either side of the limit: 40 is the last level that reports, 41 the first that
// does not. The lambda builds names such as Level40, because gtest needs each name unique and made
// of plain characters.
INSTANTIATE_TEST_SUITE_P(Analytic, LevelCutTest,
                         ::testing::Values(std::pair{1, true}, std::pair{40, true}, std::pair{41, false},
                                           std::pair{120, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.first); });

TEST_F(AnalyticTest, UnresolvedDependenciesAreLoggedAndNothingIsSentOrFetched) {
    StartAnalytic();
    Analytic::LogEvent("level_start_1");
    analytics->ResolveDependencies(platform::DependencyStatus::UnavailableMissing);
    RunFrames(10);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UnavailableMissing"));
    EXPECT_TRUE(analytics->sent.empty());
    EXPECT_EQ(remote->fetches, 0);
    // After ten frames the event is still queued: a failed dependency check holds events back and
    // does not drop them.
    EXPECT_EQ(Analytic::Instance()->eventDatas.size(), 1u);
}

TEST_F(AnalyticTest, TheDesktopSdkWritesOneJsonLinePerEvent) {
    // Installed before Analytic starts, so the events end up in the file and not in the fake's
    // list.
    platform::Platform::Install(std::make_unique<platform::DesktopAnalytics>());
    StartAnalytic();
    Analytic::LogEvent("level_start_3");
    Analytic::LogEvent("level_fail_3");
    // The test never resolves dependencies itself here, so it waits for both lines and assumes no
    // fixed number of frames. The impression below then becomes the third line.
    ASSERT_TRUE(RunUntilDone([&] { return ReadLines("analytics.jsonl").size() == 2; }));
    platform::AdInfo info{"local-interstitial", "INTER", "LocalAdNetwork", "", 0.5};
    TrackRevenueUtils::SendRevenueMAXToFirebase(&info);

    const auto lines = ReadLines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    auto a = nlohmann::ordered_json::parse(lines[0]), b = nlohmann::ordered_json::parse(lines[1]),
         c = nlohmann::ordered_json::parse(lines[2]);
    EXPECT_EQ(a["event"], "level_start_3");
    EXPECT_EQ(b["event"], "level_fail_3");
    EXPECT_EQ(b["frame"].get<long long>(), a["frame"].get<long long>() + 1);
    EXPECT_FALSE(a.contains("params"));
    EXPECT_EQ(c["event"], "ad_impression");
    // Comparing the dumped text also fixes the order of the keys, which ordered_json keeps as
    // written, while plain json would sort them. The value 0.5 is exact in single precision, so it
    // prints without rounding digits.
    EXPECT_EQ(c["params"].dump(),
              R"({"ad_platform":"AppLovin","ad_source":"LocalAdNetwork","ad_unit_name":"local-interstitial",)"
              R"("ad_format":"INTER","value":0.5,"country":"US","currency":"USD"})");
}

// ---------------------------------------------------------------------------- revenue
TEST_F(AnalyticTest, AMediationImpressionGoesToAttributionThenAnalyticsWithItsParameters) {
    const platform::AdInfo info{"unit-7", "REWARDED", "AppLovinExchange", "revive", 0.0123456789};
    TrackRevenueUtils::SendRevenueMAXToAppFlyers(&info);
    TrackRevenueUtils::SendRevenueMAXToFirebase(&info);
    // Both fakes write to the same journal, which is what makes the order across the two services
    // visible.
    EXPECT_EQ(journal, (Names{"attribution applovinmax", "analytics ad_impression"}));

    ASSERT_EQ(attribution->reports.size(), 1u);
    const auto& r = attribution->reports[0];
    EXPECT_EQ(r.mediation, platform::MediationNetwork::ApplovinMax);
    // Attribution gets the revenue in double precision, unlike analytics below. The placement
    // "revive" also appears only in this report.
    EXPECT_DOUBLE_EQ(r.revenue, 0.0123456789);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.additional,
              (platform::StringPairs{{"country", "US"}, {"ad_unit", "unit-7"}, {"placement", "revive"}}));
    EXPECT_TRUE(log.Contains("revenue"));

    ASSERT_EQ(analytics->sent.size(), 1u);
    // Vector equality checks the order and number of the parameters as well as their values. The
    // expected value has to pass through float: comparing with the double 0.0123456789 would fail.
    EXPECT_EQ(analytics->sent[0].parameters,
              (std::vector<AnalyticsParameter>{
                  {"ad_platform", "AppLovin"},
                  {"ad_source", "AppLovinExchange"},
                  {"ad_unit_name", "unit-7"},
                  {"ad_format", "REWARDED"},
                  {"value", static_cast<double>(0.0123456789f)},  // narrowed to single precision
                  {"country", "US"},
                  {"currency", "USD"},
              }));

    // Emptied first, so that anything found afterwards can only come from the two null calls.
    journal.clear();
    TrackRevenueUtils::SendRevenueMAXToAppFlyers(nullptr);
    TrackRevenueUtils::SendRevenueMAXToFirebase(nullptr);
    EXPECT_TRUE(journal.empty()) << "no impression data, no report";
}

TEST_F(AnalyticTest, ASecondNetworkImpressionSendsTheFixedLabelsAndItsAdUnit) {
    // The amount is in millionths of the currency unit: 12345 / 1000000 = 0.012345. Analytics
    // divides in float, while attribution must match the double. The label "banner_admob" reaches
    // attribution only; analytics sends "openapp" whatever the caller passes there.
    const platform::AdValue paid{12345, "USD", 1};
    TrackRevenueUtils::SendAdmodValueToFirebase(paid);
    TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer(paid, "banner_admob");
    ASSERT_EQ(analytics->sent.size(), 1u);
    EXPECT_EQ(analytics->sent[0].parameters,
              (std::vector<AnalyticsParameter>{{"ad_platform", "ADMOD"},
                                               {"ad_source", "admob"},
                                               {"ad_unit_name", "openapp"},
                                               {"ad_format", "DeafaultOpenApp"},
                                               {"value", static_cast<double>(12345 / 1000000.0f)},
                                               {"currency", "USD"}}));
    ASSERT_EQ(attribution->reports.size(), 1u);
    EXPECT_EQ(attribution->reports[0].network, "admob");
    EXPECT_EQ(attribution->reports[0].mediation, platform::MediationNetwork::GoogleAdMob);
    EXPECT_DOUBLE_EQ(attribution->reports[0].revenue, 0.012345);
    EXPECT_EQ(attribution->reports[0].additional, (platform::StringPairs{{"ad_unit", "banner_admob"}}));
}

TEST_F(AnalyticTest, TheAttributionManagerStartsTheRevenueModuleAndTheDesktopFormWritesLines) {
    Create("Appsflyer")->AddComponent<AppsflyerManager>();
    RunFrames(1);
    EXPECT_EQ(attribution->starts, 1);

    // Swapped in after the manager started with the fake, so the report has to reach whichever
    // attribution is installed at the time of the call.
    platform::Platform::Install(std::make_unique<platform::DesktopAttribution>());
    // 2500000 millionths are 2.5, which a double holds exactly, so the check below can use plain
    // equality.
    TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer({2500000, "USD", 0}, "openads_admob");
    const auto lines = ReadLines("attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(j["network"], "admob");
    EXPECT_EQ(j["mediation"], "GoogleAdMob");
    EXPECT_EQ(j["revenue"].get<double>(), 2.5);
    EXPECT_EQ(j["currency"], "USD");
    EXPECT_EQ(j["params"].dump(), R"({"ad_unit":"openads_admob"})");
}

}  // namespace
