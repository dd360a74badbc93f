// The desktop ad network behind the ads facade: fills, failures, the full-screen overlay
// (tapped through the real input and UI path), rewards and paid impressions.
#include "ServicesFixture.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/LocalAdNetwork.h"

using namespace services_test;
using platform::LocalAdNetwork;
using platform::LocalAdNetworkSettings;

namespace {

// Short delays with known sums: an ad is ready 0.2 + 0.5 = 0.7 s after the start. A fill rate of 1
// fills each load and 0 fills none, which takes chance out of the tests.
LocalAdNetworkSettings QuickSettings(float fillRate = 1) {
    LocalAdNetworkSettings s;
    s.initDelay = 0.2f;
    s.fillDelay = 0.5f;
    s.fillRate = fillRate;
    s.interstitialSeconds = 3;
    s.rewardedSeconds = 4;
    return s;
}

class LocalAdNetworkTest : public ServicesTest {
protected:
    Ads* StartWith(LocalAdNetworkSettings s) {
        // Installed before the facade is first asked for, so the facade works with this network
        // and not with the fixture's fake. `net` does not own it.
        net = platform::Platform::Install(std::make_unique<LocalAdNetwork>(s));
        Ads* ads = Ads::Instance();
        RunFrames(1);
        ads->Initialize(true);
        return ads;
    }
    // A tap on the close button, through injected touches and the event system.
    void TapClose() {
        auto* rt = static_cast<engine::RectTransform*>(net->CloseButton()->transform());
        engine::Vector3 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre of the button
        // whichever way the rectangle extends.
        const engine::Vector2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, centre);
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, centre);
        RunFrames(2);  // one touch phase per frame
    }
    // Every label of the overlay, joined.
    std::string Texts() const {
        // The separator keeps a search from matching across the end of one label and the start of
        // the next.
        std::string all;
        for (auto* text : net->Overlay()->GetComponentsInChildren<engine::Text>()) all += text->text + "|";
        return all;
    }
    LocalAdNetwork* net = nullptr;
};

TEST_F(LocalAdNetworkTest, AnInterstitialFillsThenShowsAPausingOverlayThatEndsByItself) {
    Ads* ads = StartWith(QuickSettings());
    const double start = world->realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return ads->IsReadyInter(); }, 600));
    // The 0.02 s allowance covers the frame steps in which the delays are counted.
    EXPECT_GE(world->realtimeSinceStartup() - start, 0.7 - 0.02) << "initialisation, then the fill delay";
    // The overlay is UI of its own on the top sorting layer, kept across scene loads.
    auto* canvas = net->Overlay()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingLayerName, "Top");
    EXPECT_TRUE(net->Overlay()->keepAlive());

    int completed = 0;
    ads->ShowInterstitial([&] { ++completed; }, "first_loading");
    RunFrames(1);
    EXPECT_TRUE(net->IsShowingFullscreen());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_NE(Texts().find("Ends in 3s"), std::string::npos) << Texts();
    // Game time stands at 0 while the overlay is up, so the countdown can be measured in real time
    // alone.
    const double shownAt = world->realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return !net->IsShowingFullscreen(); }, 600));
    EXPECT_NEAR(world->realtimeSinceStartup() - shownAt, 3.0, 0.05) << "the countdown runs on real time";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // The callback is not run in the frame that closes the overlay but in the one after it, when
    // game time is moving again.
    EXPECT_EQ(completed, 0);
    RunFrames(1);
    EXPECT_EQ(completed, 1);
    // The first request came after initialisation, the second after the close.
    EXPECT_EQ(net->LoadRequests(AdFormat::Interstitial), 2) << "the next one loads after it closed";

    // The impression reached attribution and analytics.
    ASSERT_EQ(attribution->reports.size(), 1u);
    EXPECT_EQ(attribution->reports[0].additional[1],
              (std::pair<std::string, std::string>{"ad_unit", "local-interstitial"}));
    ASSERT_EQ(analytics->sent.size(), 1u);
    EXPECT_EQ(analytics->sent[0].name, "ad_impression");
    EXPECT_EQ(analytics->sent[0].parameters[1],
              (platform::AnalyticsParameter{"ad_source", "LocalAdNetwork"}));
}

struct RewardCase {
    const char* name;
    bool closeEarly;
    int rewards;
};

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class LocalRewardTest : public LocalAdNetworkTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(LocalRewardTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    const RewardCase& c = GetParam();
    Ads* ads = StartWith(QuickSettings());
    // Asks the network itself by unit id, since the test needs the loaded video and not the
    // facade's view of it.
    ASSERT_TRUE(RunUntil([&] { return net->IsRewardedAdReady("local-rewarded"); }, 600));
    int rewards = 0;
    ads->ShowVideoReward([&] { ++rewards; }, "revive");
    RunFrames(1);
    ASSERT_TRUE(net->IsShowingFullscreen());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_NE(Texts().find("Reward in 4s"), std::string::npos) << Texts();
    if (c.closeEarly) {
        // One second into a video of four, so the close comes with about 3 s still to watch.
        RunFor(1);
        TapClose();
    } else {
        ASSERT_TRUE(RunUntil([&] { return !net->IsShowingFullscreen(); }, 600));
    }
    EXPECT_FALSE(net->IsShowingFullscreen());
    RunFrames(2);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // Further frames after the close, so that a reward paid late or twice would still be counted.
    RunFrames(30);
    EXPECT_EQ(rewards, c.rewards);
}

INSTANTIATE_TEST_SUITE_P(LocalAdNetwork, LocalRewardTest,
                         ::testing::Values(RewardCase{"ClosedEarly", true, 0},
                                           RewardCase{"WatchedToTheEnd", false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalAdNetworkTest, TheOverlayBlocksTapsToTheGameUnderIt) {
    Ads* ads = StartWith(QuickSettings());
    ASSERT_TRUE(RunUntil([&] { return ads->IsReadyInter(); }, 600));
    ads->ShowInterstitial(nullptr, "reward");
    RunFrames(1);
    // A point away from the close button. The hits come front to back, so the overlay in first
    // place is what a tap there would reach.
    auto hits = world->System<engine::EventSystem>().RaycastAll({270, 300});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].gameObject->name, "FullscreenAd");
    // Comes right after the first frames of a 3 s ad, so the close cannot be the countdown's
    // doing.
    TapClose();
    EXPECT_FALSE(net->IsShowingFullscreen()) << "an interstitial can be closed at any time";
}

TEST_F(LocalAdNetworkTest, LoadsThatDoNotFillAreRetriedWithTheGrowingDelay) {
    StartWith(QuickSettings(0));
    // Init 0.2 s, then each answer 0.5 s after its request and the retry 2, 4, 8... s later:
    // requests at 0.2, 2.7, 7.2, 15.7 and 32.2 s.
    RunFor(15);
    // The sums run 0.2 + 0.5 + 2 = 2.7, then 2.7 + 0.5 + 4 = 7.2. The fourth request at 15.7 s
    // falls after this point and before 30 s, the fifth at 32.2 s after both checks.
    EXPECT_EQ(net->LoadRequests(AdFormat::Interstitial), 3);
    RunFor(15);
    EXPECT_EQ(net->LoadRequests(AdFormat::Interstitial), 4);
    // Rewarded loads keep the same timetable, with a retry delay that interstitial failures do not
    // push up.
    EXPECT_EQ(net->LoadRequests(AdFormat::Rewarded), 4);
    EXPECT_FALSE(Ads::isFirstIntersititialCached);
}

TEST_F(LocalAdNetworkTest, BannerAndMRecShowWhenLoadedAndReportOneImpressionPerLoad) {
    Ads* ads = StartWith(QuickSettings());
    // The MREC is waited for first, so that it is loaded when it is shown further down.
    ASSERT_TRUE(RunUntil([&] { return Ads::FirstMRectLoaded; }, 600));
    std::vector<bool> answers;
    ads->RequestBanner([&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }, 600));
    EXPECT_EQ(answers, std::vector<bool>{true});
    RunFrames(2);
    EXPECT_TRUE(net->IsBannerVisible());
    ads->ShowMRect();
    ads->UpdateRectPosition({46.36f, 224.09f});
    RunFrames(2);
    EXPECT_TRUE(net->IsMRecVisible());
    // Hiding and showing the same loaded ad again must not report a second impression.
    ads->HideMRect();
    ads->ShowMRect();
    RunFrames(2);
    // One impression each: the banner's and the MREC's, whatever the showing and hiding.
    ASSERT_EQ(attribution->reports.size(), 2u);
}

struct SettingsCase {
    const char* name;
    const char* json;
    // False just for text that is not JSON. A bad value or an unknown name still parses: it adds
    // an error and the setting keeps its default.
    bool parsed;
    const char* error;  // "" for none
};

class LocalSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(LocalSettingsTest, BadSettingsAreNamedAndKeepTheirDefaults) {
    const SettingsCase& c = GetParam();
    LocalAdNetworkSettings s;
    std::vector<std::string> errors;
    EXPECT_EQ(LocalAdNetworkSettings::Parse(c.json, "LocalAdNetwork.json", s, errors), c.parsed);
    // Tests the first character, so the empty string marks a case without an error.
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("LocalAdNetwork.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // A fresh object supplies the defaults to compare with, so the test need not repeat their
        // values.
        const LocalAdNetworkSettings d;
        EXPECT_EQ(s.fillRate, d.fillRate);
        EXPECT_EQ(s.fillDelay, d.fillDelay);
        EXPECT_EQ(s.interstitialSeconds, d.interstitialSeconds);
        EXPECT_EQ(s.countryCode, d.countryCode);
    } else {
        // The message is evaluated when the check fails, and then the list has at least one entry,
        // so errors[0] is not read from an empty list.
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
}

// The last field of each case is a part of the expected message, not the whole of it, so "above 0"
// is enough.
INSTANTIATE_TEST_SUITE_P(
    LocalAdNetwork, LocalSettingsTest,
    ::testing::Values(SettingsCase{"FillRateAboveOne", R"({"fillRate": 2})", true,
                                   "\"fillRate\" is 2, expected a number from 0 to 1"},
                      SettingsCase{"NegativeDelay", R"({"fillDelay": -1})", true, "\"fillDelay\""},
                      SettingsCase{"ZeroLength", R"({"interstitialSeconds": 0})", true, "above 0"},
                      SettingsCase{"CountryNotAString", R"({"countryCode": 5})", true,
                                   "\"countryCode\" is 5"},
                      SettingsCase{"Misspelt", R"({"fillRat": 0.5})", true, "unknown setting \"fillRat\""},
                      SettingsCase{"NotJson", R"({"fillRate": )", false, "not valid JSON"},
                      SettingsCase{"Good", R"({"fillRate": 0.25, "seed": 7})", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalAdNetworkTest, TheShippedSettingsReadCleanly) {
    const LocalAdNetworkSettings s = LocalAdNetworkSettings::Load();
    // Load has no error list to hand back, so problems in the shipped settings are looked for in
    // the log.
    for (auto& e : log.entries()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.message;
    EXPECT_GT(s.fillRate, 0);
    EXPECT_LT(s.fillRate, 1) << "so failed loads and their retries show on the desktop";
}

}  // namespace
