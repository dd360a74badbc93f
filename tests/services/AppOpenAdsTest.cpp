// The app-open ad against the scriptable second network.
#include "ServicesFixture.h"
#include "services/AppOpenAdsManager.h"

using namespace services_test;

namespace {

// Plays the app-open ad's life through the fake second network: SDK start, load, show, then close,
// failure or payment. StartAppOpen brings the manager up to its first load, and the tests then
// answer loads with AnswerAppOpen and fire the ad's callbacks by hand. Because an answered load
// leaves appOpenLoads, its size tells how many loads are still waiting, and that is how reloads
// are detected.
class AppOpenAdsTest : public ServicesTest {
protected:
    // The manager started, the network up and (when `fill`) its first ad loaded.
    AppOpenAdsManager* StartAppOpen(bool fill = true) {
        AppOpenAdsManager* m = AppOpenAdsManager::Instance();
        RunFrames(1);
        EXPECT_EQ(second->initializes, 1);
        second->FinishInitialize();
        EXPECT_EQ(second->appOpenLoads.size(), 1u) << "the first load follows the SDK's start";
        if (fill) ad = second->AnswerAppOpen(true);
        return m;
    }
    // Stays null unless StartAppOpen filled the load. Sharing ownership lets a test read
    // `destroyed` and `shows` after the manager has let go of the ad.
    std::shared_ptr<platform::FakeSecondAdNetwork::FakeAppOpen> ad;
};

TEST_F(AppOpenAdsTest, AskedBeforeAnAdLoadedItSaysSoAndShowsNothing) {
    AppOpenAdsManager* m = StartAppOpen(false);
    m->ShowAppOpenAd();
    EXPECT_TRUE(log.Contains("App open ad is not ready yet."));
    EXPECT_FALSE(m->IsAdAvailable());
    EXPECT_EQ(second->appOpenUnits.at(0), "local-second-appopen");
}

TEST_F(AppOpenAdsTest, AnAdOlderThanFourHoursIsNotAvailableButStillShows) {
    AppOpenAdsManager* m = StartAppOpen();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(m->IsAdAvailable());
    // Loading sets the expiry four hours ahead. A little time has passed since, so what is left
    // lies between 239 and 240 minutes.
    const auto left = m->_expireTime - AppOpenAdsManager::Clock::now();
    EXPECT_GT(left, std::chrono::minutes(239));
    EXPECT_LE(left, std::chrono::hours(4));

    // Moving the expiry into the past ages the ad without waiting.
    m->_expireTime = AppOpenAdsManager::Clock::now() - std::chrono::minutes(1);
    EXPECT_FALSE(m->IsAdAvailable());
    m->OnAppStateChanged(true);
    EXPECT_EQ(ad->shows, 0) << "the foreground path checks the age";
    m->ShowAppOpenAd();
    EXPECT_EQ(ad->shows, 1) << "the splash's path does not";
    EXPECT_TRUE(log.Contains("Showing app open ad."));
}

TEST_F(AppOpenAdsTest, OnlyTheFirstFailedShowReloads) {
    AppOpenAdsManager* m = StartAppOpen();
    m->ShowAppOpenAd();
    ad->OnAdFullScreenContentFailed("first");
    EXPECT_TRUE(ad->destroyed);
    ASSERT_EQ(second->appOpenLoads.size(), 1u) << "the first failure reloads";
    // Answering takes the reload out of appOpenLoads, so an empty list after the second failure
    // means no new load was asked for.
    auto second_ad = second->AnswerAppOpen(true);
    m->ShowAppOpenAd();
    second_ad->OnAdFullScreenContentFailed("second");
    EXPECT_TRUE(second->appOpenLoads.empty()) << "the second does not";
    EXPECT_EQ(m->failNumber, 2);
    EXPECT_TRUE(log.Contains("App open ad failed to open full screen content with error : second"));
}

TEST_F(AppOpenAdsTest, ALoadErrorIsNotRetriedAndAClosedAdLoadsTheNext) {
    AppOpenAdsManager* m = StartAppOpen(false);
    second->AnswerAppOpen(false);
    // Leaves time for a delayed retry to show up, so the empty list rules out more than an
    // immediate one.
    RunFor(30);
    EXPECT_TRUE(second->appOpenLoads.empty());
    EXPECT_TRUE(log.Contains("app open ad failed to load an ad with error : No fill"));
    EXPECT_FALSE(m->appOpenAd);

    m->LoadAppOpenAd();
    ad = second->AnswerAppOpen(true);
    m->ShowAppOpenAd();
    ad->OnAdFullScreenContentClosed();
    EXPECT_EQ(second->appOpenLoads.size(), 1u) << "closing loads the next";
    EXPECT_TRUE(ad->destroyed);
}

TEST_F(AppOpenAdsTest, PaidImpressionsReachTrackingAsOpenAds) {
    StartAppOpen();
    // 10000 millionths of a dollar give the 0.01 expected below.
    ad->OnAdPaid(platform::AdValue{10000, "USD", 3});
    ASSERT_EQ(attribution->reports.size(), 1u);
    EXPECT_EQ(attribution->reports[0].additional.at(0).second, "openads_admob");
    EXPECT_DOUBLE_EQ(attribution->reports[0].revenue, 0.01);
    EXPECT_TRUE(log.Contains("App open ad paid 10000 USD."));
}

}  // namespace
