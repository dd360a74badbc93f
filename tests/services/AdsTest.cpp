// The ads facade against the scriptable mediation SDK, through real frames.
#include "ServicesFixture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/Profile.h"
#include "services/BannerManager.h"

using namespace services_test;
using Ops = std::vector<std::string>;

namespace {

// The scriptable SDK records each call made to it and reports back only when a test fires the
// event, so the tests decide the order of load, display, reward and close.
class AdsTest : public ServicesTest {};

TEST_F(AdsTest, StartsTheSdkOnInitializeAndIssuesTheFirstLoadsOnceItReportsReady) {
    // With false the fixture leaves Initialize to the test, so the calls it causes can be observed
    // from the start.
    Ads* ads = StartAds(false);
    EXPECT_TRUE(second->pauseOnBackground);
    EXPECT_TRUE(second->eventsOnMainThread);
    EXPECT_TRUE(Ads::ActiveAds);
    // The SDK would already say yes, so the refusal below comes from the facade itself.
    mediation->interstitialReady = true;
    EXPECT_FALSE(ads->IsReadyInter()) << "nothing is ready before Initialize";

    ads->Initialize(false);
    EXPECT_EQ(mediation->Ops(), (Ops{"SetSdkKey", "InitializeSdk"}));
    // A recorded call keeps its argument in adUnit, which for SetSdkKey is the key.
    EXPECT_EQ(mediation->calls[0].adUnit, "local-app-key");
    // Readiness is asked of the SDK from Initialize on, even though it has not yet reported that
    // it is ready.
    EXPECT_TRUE(ads->IsReadyInter());
    EXPECT_FALSE(Ads::adsInitedComplete);

    mediation->FireSdkInitialized();
    mediation->FireSdkInitialized();  // a second report loads nothing more
    EXPECT_EQ(mediation->Ops(),
              (Ops{"SetSdkKey", "InitializeSdk", "LoadInterstitial", "LoadRewardedAd", "CreateMRec"}));
    EXPECT_EQ(mediation->calls[2].adUnit, "local-interstitial");
    EXPECT_EQ(mediation->calls[3].adUnit, "local-rewarded");
    // Further arguments are appended to the unit id, here the position.
    EXPECT_EQ(mediation->calls[4].adUnit, "local-mrec Centered");
    EXPECT_TRUE(Ads::adsInitedComplete);
    EXPECT_TRUE(log.Contains("Ads Initialize"));
}

TEST_F(AdsTest, AFullScreenAdGivesBackTheGamesOwnTimeScaleAndLeavesOtherHoldsStanding) {
    Ads* ads = StartAds();
    engine::Time::setTimeScale(0.5f);  // a skill's slow motion
    ads->ShowInterstitial([] {}, "reward");
    mediation->FireDisplayed(AdFormat::Interstitial);
    // Displaying an ad brings the scale to 0 without losing the 0.5, which must come back below
    // instead of a plain 1.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    mediation->FireHidden(AdFormat::Interstitial);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);

    // Holds are named and independent. Time runs again only when the last one is released, so
    // closing the video must not end the pause.
    engine::Time::Hold("GameController.PauseGame");
    ads->ShowVideoReward([] {}, "revive");
    mediation->FireDisplayed(AdFormat::Rewarded);
    mediation->FireHidden(AdFormat::Rewarded);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the pause still holds time after the video";
    engine::Time::Release("GameController.PauseGame");
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(AdsTest, AnInterstitialStopsGameTimeAndCompletesTheFrameAfterItCloses) {
    Ads* ads = StartAds();
    int completed = 0;
    ads->ShowInterstitial([&] { ++completed; }, "reward");
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 1);
    EXPECT_TRUE(ads->isShowingIntersititial);
    mediation->FireDisplayed(AdFormat::Interstitial);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    // Frames still run while game time stands still; the caller must not be answered before the ad
    // closes.
    RunFrames(5);
    EXPECT_EQ(completed, 0);

    // Starting up has already issued loads, so the check compares against this count and not
    // against a fixed number.
    const int loads = mediation->Count("LoadInterstitial");
    mediation->FireHidden(AdFormat::Interstitial);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(ads->isShowingIntersititial);
    EXPECT_EQ(mediation->Count("LoadInterstitial"), loads + 1) << "a new interstitial loads at once";
    EXPECT_EQ(completed, 0) << "never from inside the SDK callback";
    // The callback waits for the next frame, when control is back with the game and no longer
    // inside the SDK's event.
    RunFrames(1);
    EXPECT_EQ(completed, 1);
    // Further frames must not call it again.
    RunFrames(3);
    EXPECT_EQ(completed, 1);
}

// After one interstitial closed: `paused` seconds with the time scale at 0, then `played`
// seconds of play, then the next request.
struct CappingCase {
    const char* name;
    // The least number of seconds of game time between two interstitials.
    float cappingTime;
    // Both are lengths passed to RunFor; only the second is meant to add to the game clock.
    double paused, played;
    // Whether the second request reaches the SDK. If it doesn't, the caller must be answered at
    // once.
    bool shows;
};

// One test body, run for each CappingCase listed under INSTANTIATE_TEST_SUITE_P.
class CappingTest : public ServicesTest, public ::testing::WithParamInterface<CappingCase> {};

TEST_P(CappingTest, ASecondInterstitialWaitsForTheCappingTimeOfGameTime) {
    const CappingCase& c = GetParam();
    // Set before the facade starts, so that it applies to both requests.
    Ads::CappingTime = c.cappingTime;
    Ads* ads = StartAds();
    ads->ShowInterstitial(nullptr, "first_loading");  // the first of a run always shows
    ASSERT_EQ(mediation->Count("ShowInterstitial"), 1);
    mediation->FireDisplayed(AdFormat::Interstitial);
    // The ad holds game time at 0. If these 100 seconds counted, they would exceed both limits in
    // the table and no row could refuse.
    RunFor(100);  // time on screen does not count
    mediation->FireHidden(AdFormat::Interstitial);
    // Makes the next ad available, so only the capping time can keep it from showing.
    mediation->FireLoaded(AdFormat::Interstitial);
    engine::Time::setTimeScale(0);
    RunFor(c.paused);
    engine::Time::setTimeScale(1);
    RunFor(c.played);

    bool completed = false;
    ads->ShowInterstitial([&] { completed = true; }, "reward");
    EXPECT_EQ(mediation->Count("ShowInterstitial"), c.shows ? 2 : 1);
    // A shown ad has not closed yet, so its callback is still waiting; a refused one has already
    // answered.
    EXPECT_EQ(completed, !c.shows) << "an interstitial that is not shown completes at once";
}

// The rows lie on both sides of each limit: 44 and 46 seconds around 45, 50 and 61 around 60. In
// the paused row 60 + 30 seconds go by, but only 30 count. With a limit of 0 the second ad shows
// after a tenth of a second.
INSTANTIATE_TEST_SUITE_P(Ads, CappingTest,
                         ::testing::Values(CappingCase{"After30s", 45, 0, 30, false},
                                           CappingCase{"After44s", 45, 0, 44, false},
                                           CappingCase{"After46s", 45, 0, 46, true},
                                           CappingCase{"PausedTimeDoesNotCount", 45, 60, 30, false},
                                           CappingCase{"Remote60After50s", 60, 0, 50, false},
                                           CappingCase{"Remote60After61s", 60, 0, 61, true},
                                           CappingCase{"ZeroDisablesCapping", 0, 0, 0.1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, AnInterstitialThatIsNotReadyCompletesAtOnceAndLoadsAnother) {
    Ads* ads = StartAds();
    mediation->interstitialReady = false;
    const int loads = mediation->Count("LoadInterstitial");
    bool completed = false;
    // No frame runs before the checks, so the answer has to come from inside this call.
    ads->ShowInterstitial([&] { completed = true; }, "first_loading");
    EXPECT_TRUE(completed);
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 0);
    EXPECT_EQ(mediation->Count("LoadInterstitial"), loads + 1);
}

// Runs once for interstitials and once for rewarded videos, with the other format as the
// comparison.
class BackoffTest : public ServicesTest, public ::testing::WithParamInterface<AdFormat> {};

TEST_P(BackoffTest, FailedLoadsRetryAfterGrowingDelaysOfGameTime) {
    const AdFormat f = GetParam();
    const AdFormat other = f == AdFormat::Interstitial ? AdFormat::Rewarded : AdFormat::Interstitial;
    const std::string op = f == AdFormat::Interstitial ? "LoadInterstitial" : "LoadRewardedAd";
    const std::string otherOp = f == AdFormat::Interstitial ? "LoadRewardedAd" : "LoadInterstitial";
    StartAds(false);
    // Initialize and the ready event are sent by hand and no load is reported, so each format
    // starts without failures or successes behind it.
    Ads::Instance()->Initialize(true);
    mediation->FireSdkInitialized();

    // The delay after each failure, measured on the game clock.
    auto delayAfterFailure = [&](AdFormat format, const std::string& load) {
        // Waiting for the count to rise tells the retry apart from earlier loads of the same
        // format.
        const int before = mediation->Count(load);
        const double failedAt = engine::Time::timeAsDouble();
        mediation->FireLoadFailed(format);
        EXPECT_TRUE(RunUntil([&] { return mediation->Count(load) > before; }, 10000));
        // Uses the time stamped on the recorded call, so the result doesn't depend on when
        // RunUntil noticed it.
        return mediation->Last(load)->gameTime - failedAt;
    };
    // The delay doubles with each failure in a row, 2, 4, 8 and so on, and stays at 64 from the
    // sixth on; the seventh value proves the cap. The tolerance allows for the retry falling on a
    // frame.
    for (double expected : {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0})
        EXPECT_NEAR(delayAfterFailure(f, op), expected, 0.05);
    // After seven failures of the first format, the other one still begins at 2 seconds.
    EXPECT_NEAR(delayAfterFailure(other, otherOp), 2.0, 0.05) << "each format counts its own failures";

    mediation->FireLoaded(f);
    EXPECT_NEAR(delayAfterFailure(f, op), 2.0, 0.05) << "a success starts the sequence again";

    // A pending retry waits while game time stands still.
    const int before = mediation->Count(op);
    // The second failure since the success, because the measurement above already made one. Its
    // delay is therefore 4 seconds, which is why 4.1 seconds of play are enough below.
    mediation->FireLoadFailed(f);
    engine::Time::setTimeScale(0);
    // Longer than the 4 seconds due, so a retry timed by anything but the game clock would fire
    // here.
    RunFor(10);
    EXPECT_EQ(mediation->Count(op), before);
    engine::Time::setTimeScale(1);
    RunFor(4.1);
    EXPECT_EQ(mediation->Count(op), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Ads, BackoffTest, ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded),
                         [](const auto& info) { return std::string(platform::ToString(info.param)); });

TEST_F(AdsTest, AFailedDisplayReloadsAtOnce) {
    Ads* ads = StartAds();
    // Counts per format, so that a reload of the wrong one would be noticed.
    const int inter = mediation->Count("LoadInterstitial"), reward = mediation->Count("LoadRewardedAd");
    ads->ShowInterstitial(nullptr, "reward");
    // The reload is expected without running a frame, unlike the growing delays after a failed
    // load. Both requests also pass no callback, which has to be accepted.
    mediation->FireDisplayFailed(AdFormat::Interstitial);
    ads->ShowVideoReward(nullptr, "revive");
    mediation->FireDisplayFailed(AdFormat::Rewarded);
    EXPECT_EQ(mediation->Count("LoadInterstitial"), inter + 1);
    EXPECT_EQ(mediation->Count("LoadRewardedAd"), reward + 1);
}

TEST_F(AdsTest, ARewardedVideoPaysOnlyWhenTheRewardIsReportedAndOnceTheFrameAfter) {
    Ads* ads = StartAds();
    int rewards = 0;
    ads->ShowVideoReward([&] { ++rewards; }, "revive");
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 1);
    EXPECT_EQ(ads->rewardPlacement, "revive");
    EXPECT_TRUE(ads->isShowingReward);
    mediation->FireDisplayed(AdFormat::Rewarded);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const int loads = mediation->Count("LoadRewardedAd");
    // Closing gives back game time and loads the next video, but without a reward event the caller
    // gets nothing, however many frames pass.
    mediation->FireHidden(AdFormat::Rewarded);  // closed before the reward
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(ads->isShowingReward);
    EXPECT_EQ(mediation->Count("LoadRewardedAd"), loads + 1);
    RunFrames(5);
    EXPECT_EQ(rewards, 0);

    // The reload has to be reported as done before a second video can be shown.
    mediation->FireLoaded(AdFormat::Rewarded);
    ads->ShowVideoReward([&] { ++rewards; }, "claim_double");
    mediation->FireDisplayed(AdFormat::Rewarded);
    // The reward arrives while the video is still open; it is only noted, and the caller is paid
    // the frame after closing.
    mediation->FireRewardReceived();
    mediation->FireHidden(AdFormat::Rewarded);
    EXPECT_EQ(rewards, 0) << "never from inside the SDK callback";
    RunFrames(1);
    EXPECT_EQ(rewards, 1);
    RunFrames(10);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, ARewardedRequestWithNoVideoReadyGetsNoAnswerAtAll) {
    // Takes the facade directly, without the fixture's start, because the first request must come
    // before Initialize.
    Ads* ads = Ads::Instance();
    RunFrames(1);
    int rewards = 0;
    ads->ShowVideoReward([&] { ++rewards; }, "add_gold");
    EXPECT_EQ(rewards, 1) << "before the SDK is started the reward comes at once";

    ads->Initialize(true);
    // Starts a load for the rewarded video but never reports it as finished, so none is ready for
    // the next request.
    mediation->FireSdkInitialized();
    // Counts calls of every kind, so an extra load would show as well as a show.
    const size_t calls = mediation->calls.size();
    ads->ShowVideoReward([&] { ++rewards; }, "add_gold");
    RunFrames(30);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(mediation->calls.size(), calls) << "no show and no extra load";

    // Now that one is ready, the same request goes through. The earlier one was dropped, not
    // queued, so there is one show.
    mediation->FireLoaded(AdFormat::Rewarded);
    ads->ShowVideoReward([&] { ++rewards; }, "add_gold");
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 1);
}

TEST_F(AdsTest, RemovingAdsStopsInterstitialsAndBannersButNotRewardedVideos) {
    Ads* ads = StartAds();
    int removed = 0;
    Ads::OnRemoveAds.Add([&] { ++removed; });
    // The save is compared only after a frame has run, since it need not happen inside RemoveAds.
    const int saves = Profile::SaveCount();
    ads->RemoveAds();
    EXPECT_FALSE(Ads::ActiveAds);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(mediation->Count("HideBanner"), 1) << "the banner manager hides the banner";
    EXPECT_TRUE(Profile::Instance().IsRemoveAds());
    RunFrames(1);
    EXPECT_GT(Profile::SaveCount(), saves);

    bool completed = false;
    // Callers waiting for an interstitial still go on at once, so the game's flow doesn't stall
    // once ads are removed.
    ads->ShowInterstitial([&] { completed = true; }, "reward");
    EXPECT_TRUE(completed);
    ads->RequestBanner([](bool) {});
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 0);
    EXPECT_EQ(mediation->Count("CreateBanner"), 0);
    int rewards = 0;
    ads->ShowVideoReward([&] { ++rewards; }, "revive");
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 1);

    // The next run reads the saved choice when the facade starts.
    world.reset();
    world = std::make_unique<engine::World>();
    InstallFakes();
    // Active until the facade starts; only then is the saved choice read, which turns it off.
    EXPECT_TRUE(Ads::ActiveAds);
    StartAds(false);
    EXPECT_FALSE(Ads::ActiveAds);
}

TEST_F(AdsTest, TheMediationBannerLoadsAtTheBottomAndAnswersItsCaller) {
    Ads* ads = StartAds();
    std::vector<bool> answers;
    ads->RequestBanner([&](bool ok) { answers.push_back(ok); });
    const auto* create = mediation->Last("CreateBanner");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->adUnit, "local-banner BottomCenter");
    // The colour is recorded after the unit id as four components, here opaque white.
    EXPECT_EQ(mediation->Last("SetBannerBackgroundColor")->adUnit, "local-banner 1.00,1.00,1.00,1.00");
    mediation->FireLoaded(AdFormat::Banner);
    EXPECT_EQ(mediation->Count("ShowBanner"), 1);
    EXPECT_TRUE(Ads::isFirstBannderCached);

    ads->RequestBanner([&](bool ok) { answers.push_back(ok); });
    mediation->FireLoadFailed(AdFormat::Banner);
    // Each caller is answered once: the load answers the first with true, the failure the second
    // with false. A repeated call to the first would make the list longer.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(AdsTest, BannerCallsBeforeInitializeDoNothing) {
    // Without Initialize both calls must stop in the facade and never reach the SDK.
    Ads* ads = StartAds(false);
    ads->ShowBanner();
    ads->HideBanner();
    EXPECT_EQ(mediation->Count("ShowBanner") + mediation->Count("HideBanner"), 0);
}

TEST_F(AdsTest, TheMRecSwapsWithTheBannerAndRaisesEveryLoad) {
    Ads* ads = StartAds();
    int loaded = 0;
    Ads::OnMRectLoaded.Add([&] { ++loaded; });
    mediation->FireLoaded(AdFormat::MRec);
    // A second load raises the event again, although the first-load flag is already set.
    mediation->FireLoaded(AdFormat::MRec);
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(Ads::FirstMRectLoaded);

    ads->ShowMRect();  // no banner manager yet: only the MREC
    EXPECT_EQ(mediation->Count("ShowMRec"), 1);
    EXPECT_EQ(mediation->Count("HideBanner"), 0);

    // Creating the instance is what ties the two together: from here on, showing the MREC also
    // hides the banner.
    BannerManager::Instance();
    ads->ShowMRect();
    EXPECT_EQ(mediation->Count("HideBanner"), 1);
    ads->HideMRect();
    EXPECT_EQ(mediation->Count("HideMRec"), 1);
    EXPECT_TRUE(log.Contains("Show Banner: False"));

    // The position is recorded with two decimals after the unit id.
    ads->UpdateRectPosition({46.36f, 224.09f});
    EXPECT_EQ(mediation->Last("UpdateMRecPosition")->adUnit, "local-mrec 46.36,224.09");
}

TEST_F(AdsTest, EveryPaidImpressionGoesToAttributionThenAnalytics) {
    StartAds();
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MRec})
        mediation->FireRevenuePaid(f, platform::AdInfo{"unit", platform::ToString(f), "Net", "", 0.01});
    // Both services write to one journal, so it shows the order between them: for each of the four
    // formats, attribution comes before analytics.
    EXPECT_EQ(journal, (Ops{"attribution applovinmax", "analytics ad_impression", "attribution applovinmax",
                            "analytics ad_impression", "attribution applovinmax", "analytics ad_impression",
                            "attribution applovinmax", "analytics ad_impression"}));
}

TEST_F(AdsTest, WithoutAnAdSdkCallersAreAnsweredAtOnceAndNothingIsShown) {
    // Replaces the fake before the facade starts, so the scriptable SDK takes no part here.
    Ads::UsePlatform(platform::CreateDesktopAdMediation(false));
    Ads* ads = StartAds(false);
    ads->Initialize(true);
    // Time for a late ready report to arrive; without an SDK none may come.
    RunFor(5);
    EXPECT_FALSE(Ads::adsInitedComplete);
    EXPECT_FALSE(ads->IsReadyInter());
    bool completed = false;
    int rewards = 0;
    ads->ShowInterstitial([&] { completed = true; }, "first_loading");
    ads->ShowVideoReward([&] { ++rewards; }, "revive");
    EXPECT_TRUE(completed);
    // Paid exactly once and without a frame, since there is no video whose end could be awaited.
    EXPECT_EQ(rewards, 1);
    BannerManager::Instance();
    ads->HideMRect();
    EXPECT_FALSE(log.Contains("Show Banner")) << "hiding the MREC does nothing without an SDK";
    EXPECT_EQ(world->Find("LocalAdNetwork"), nullptr) << "no ad overlay";
}

TEST_F(AdsTest, AdUnitIdsAreReadTrimmedFromTheActiveConfiguration) {
    Ads* ads = StartAds(false);
    // Changed before Initialize and the ready event, so the first load already uses it. The blanks
    // on both sides, a tab among them, must be gone in the recorded call.
    ads->iosConfig.intersititialAdUnitId = "  spaced-unit \t";
    ads->Initialize(true);
    mediation->FireSdkInitialized();
    EXPECT_EQ(mediation->Last("LoadInterstitial")->adUnit, "spaced-unit");
}

}  // namespace
