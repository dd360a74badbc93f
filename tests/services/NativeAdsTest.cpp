// The native-ads module against the scriptable second network: the cache, the real-time
// loader, the views and the on-screen holder.
#include "ServicesFixture.h"
#include "engine/ui/Canvas.h"
#include "services/NativeAds/NativeAdsUnit.h"
#include "services/NativeAds/PelicorNativeAdsManager.h"

using namespace services_test;
using namespace std::chrono_literals;

namespace {

// Each test starts with the SDK initialised and one cache load waiting for its answer. Ads arrive
// when the test calls AnswerNative, so the order of loads and views is fully scripted.
class NativeAdsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        manager = PelicorNativeAdsManager::Create();
        settings = manager->PelicorNativeAdsSetting.get();
        ASSERT_NE(settings, nullptr);
        // Set before the SDK finishes below, because the first load reads it to choose the test
        // unit. Tests that look for the module's log lines also depend on it.
        settings->isTest = true;  // the module's log lines
        cache = manager->nativeAdsLoader_Cache.get();
        RunFrames(1);
        // Comes last: the end of the initialisation sets off the first load, which must find the
        // manager started and the settings in place.
        second->FinishInitialize();
    }
    NativeAdsUnitTest* View(const std::string& name = "View") {
        return Create(name)->AddComponent<NativeAdsUnitTest>();
    }
    // Loads not yet answered. AnswerNative takes the oldest one off the list, so answers go out in
    // the order of the requests.
    size_t Pending() const { return second->nativeLoads.size(); }

    // These three pointers own nothing; the settings and the cache belong to the manager.
    PelicorNativeAdsManager* manager = nullptr;
    PelicorNativeAdsSettings* settings = nullptr;
    NativeAdsLoader_Cache* cache = nullptr;
};

TEST_F(NativeAdsTest, TheFirstLoadFollowsTheSdkAndUsesTheTrimmedOrTestUnit) {
    ASSERT_EQ(Pending(), 1u);
    EXPECT_EQ(second->nativeUnits.at(0), "local-second-native-test");
    // The unit id is worked out on each call, so the switch takes effect without a new manager.
    settings->isTest = false;
    EXPECT_EQ(manager->UnitId(), "local-second-native");
    second->AnswerNative(true);
    ASSERT_EQ(cache->lstNativeAdInfo.size(), 1u);
    EXPECT_EQ(cache->lstNativeAdInfo[0]->nativeAdsID, 0);
}

TEST_F(NativeAdsTest, TwoViewsAtOnceWithOneCachedAd) {
    auto first = second->AnswerNative(true);
    NativeAdsUnitTest* a = View("A");
    NativeAdsUnitTest* b = View("B");
    // Takes the single cached ad, which empties the cache and makes it ask for another on its own.
    a->Fetch();
    ASSERT_TRUE(a->AdLoaded);
    EXPECT_EQ(a->nativeAdsInfo->nativeAd, first);
    EXPECT_EQ(a->nativeAdsInfo->countTimesFillToUI, 1);
    EXPECT_TRUE(a->nativeAdsInfo->showing);
    EXPECT_EQ(Pending(), 1u) << "the emptied cache loads";
    EXPECT_TRUE(log.Contains("Get: id=0 _ Count=0"));

    b->Fetch();
    EXPECT_FALSE(b->AdLoaded);
    ASSERT_EQ(Pending(), 2u) << "the second view starts a real-time load";
    EXPECT_EQ(manager->nativeAdsLoader_RealTime->slowUpdate_RequestTimeOut.curTime, -1) << "without time-out";
    // Two loads are open and the older one is the cache's, so this answer fills the cache and
    // leaves the view waiting.
    auto refill = second->AnswerNative(true);  // the cache's own load
    EXPECT_FALSE(b->AdLoaded) << "b waits for its real-time load";
    auto realtime = second->AnswerNative(true);
    ASSERT_TRUE(b->AdLoaded);
    // The cache holds two ads at this moment; the view takes the one just added, and the refill
    // stays behind for the next view.
    EXPECT_EQ(b->nativeAdsInfo->nativeAd, realtime) << "the newest cached ad";
    ASSERT_EQ(cache->lstNativeAdInfo.size(), 1u);
    EXPECT_EQ(cache->lstNativeAdInfo[0]->nativeAd, refill);
}

TEST_F(NativeAdsTest, AnAdGoesBackUnlessPaidForOrFilledTwice) {
    auto ad = second->AnswerNative(true);
    NativeAdsUnitTest* a = View("A");
    a->Fetch();
    engine::Destroy(a->gameObject());
    // Destruction takes effect with the frame, and that is when the view gives its ad back.
    RunFrames(1);
    ASSERT_EQ(cache->lstNativeAdInfo.size(), 1u) << "shown once, no impression: back in the cache";
    EXPECT_FALSE(cache->lstNativeAdInfo[0]->showing);
    EXPECT_FALSE(ad->destroyed);

    NativeAdsUnitTest* b = View("B");
    b->Fetch();
    EXPECT_EQ(b->nativeAdsInfo->nativeAd, ad);
    // The count belongs to the ad and not to the view, so it goes on from 1 to 2 and reaches the
    // limit.
    EXPECT_EQ(b->nativeAdsInfo->countTimesFillToUI, 2);
    engine::Destroy(b->gameObject());
    RunFrames(1);
    EXPECT_TRUE(ad->destroyed) << "filled twice: destroyed";
    EXPECT_TRUE(cache->lstNativeAdInfo.empty());
    EXPECT_TRUE(log.Contains("Destroy Old Native Ads"));

    // A paid impression makes an ad old after one view.
    second->nativeLoads.clear();
    cache->requesting = false;
    cache->RequestNativeAd();
    auto paid = second->AnswerNative(true);
    NativeAdsUnitTest* c = View("C");
    c->Fetch();
    paid->FirePaid();
    EXPECT_TRUE(log.Contains("ad_impresstion Success"));
    EXPECT_FALSE(c->nativeAdsInfo->recordImpression) << "marked at the end of the frame";
    RunFrames(1);
    EXPECT_TRUE(c->nativeAdsInfo->recordImpression);
    ASSERT_EQ(attribution->reports.size(), 1u);
    EXPECT_EQ(attribution->reports[0].additional.at(0).second, "native_banner");
    engine::Destroy(c->gameObject());
    RunFrames(1);
    // Filled once, so the paid impression alone made it old.
    EXPECT_TRUE(paid->destroyed);
}

TEST_F(NativeAdsTest, OutOfDateGoesByTheAgesComponents) {
    struct Case {
        const char* name;
        std::chrono::minutes age;
        bool out;
    };
    // The minutes left over after full hours count, not the total: 45 min is out, yet 70 min is 1
    // h 10 and stays. 91 min is out through its 31 minutes, 120 through its two hours, and 1445
    // through its day although just 5 minutes are left over.
    const Case cases[] = {{"30 min", 30min, false}, {"31 min", 31min, true},      {"45 min", 45min, true},
                          {"1 h 10", 70min, false}, {"1 h 15", 75min, false},     {"1 h 31", 91min, true},
                          {"2 h", 120min, true},    {"1 day 5 min", 1445min, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeAdsLoader_Cache::IsOutOfDate(c.age), c.out);
    }

    // The periodic check drops stale entries, except one on screen.
    auto stale = std::make_shared<platform::FakeSecondAdNetwork::FakeNative>();
    auto shown = std::make_shared<platform::FakeSecondAdNetwork::FakeNative>();
    auto fresh = std::make_shared<platform::FakeSecondAdNetwork::FakeNative>();
    for (auto& ad : {stale, shown, fresh}) cache->AddNativeAdsToCache(ad);
    const auto now = NativeAdsInfo::Clock::now();
    // By the same rule the first entry is stale, the second equally old but on screen, and the
    // third older in total yet still good at 1 h 15.
    cache->lstNativeAdInfo[0]->dateTime = now - 45min;
    cache->lstNativeAdInfo[1]->dateTime = now - 45min;
    cache->lstNativeAdInfo[1]->showing = true;
    cache->lstNativeAdInfo[2]->dateTime = now - 75min;
    RunFor(cache->timeCheckAdsOutOfDate + 0.5);
    ASSERT_EQ(cache->lstNativeAdInfo.size(), 2u);
    EXPECT_TRUE(stale->destroyed);
    EXPECT_EQ(cache->lstNativeAdInfo[0]->nativeAd, shown);
    EXPECT_EQ(cache->lstNativeAdInfo[1]->nativeAd, fresh);
}

TEST_F(NativeAdsTest, RealTimeModeTimesOutThenTakesTheLateAd) {
    // Failing the first load keeps the cache empty, so the view cannot be served from it.
    second->AnswerNative(false);
    settings->activeRequestRealTime = true;
    NativeAdsUnitTest* a = View();
    a->Fetch();
    ASSERT_EQ(Pending(), 1u);
    RunFor(settings->requestTimeOut + 0.2);
    EXPECT_FALSE(a->AdLoaded) << "timed out with an empty cache";
    EXPECT_LT(manager->nativeAdsLoader_RealTime->slowUpdate_RequestTimeOut.curTime, 0) << "stopped";
    // The time-out stopped the timer but kept the request and the view's callback, so a late
    // answer is still used.
    auto late = second->AnswerNative(true);
    ASSERT_TRUE(a->AdLoaded) << "the late ad still reaches the view";
    EXPECT_EQ(a->nativeAdsInfo->nativeAd, late);

    // An answered request is not reported as timed out afterwards.
    using State = NativeAdsLoader_Realtime::NativeAdsLoaderState;
    std::vector<State> states;
    ASSERT_EQ(Pending(), 1u) << "the cache refills after the take";
    second->AnswerNative(true);
    manager->nativeAdsLoader_RealTime->RequestNativeAd([&](State s, auto) { states.push_back(s); }, true);
    second->AnswerNative(true);
    RunFor(settings->requestTimeOut + 1);
    // The wait above runs past the time-out, so a timer left running would have added a second
    // state.
    EXPECT_EQ(states, std::vector<State>{State::Loaded});
    // The callback refers to the local `states`, so it must go before that vector does.
    manager->nativeAdsLoader_RealTime->Callback = nullptr;
}

TEST_F(NativeAdsTest, TheEmptyCacheRefillsEveryTwentySecondsOfRealTime) {
    second->AnswerNative(false);
    EXPECT_TRUE(log.Contains("Native Ads Cache: Failed"));
    // One second short of the 20 s pause; the next step takes the total to 20.5 s.
    RunFor(19);
    EXPECT_EQ(Pending(), 0u);
    RunFor(1.5);
    EXPECT_EQ(Pending(), 1u);
}

class PubScaleTest : public NativeAdsTest {
protected:
    PubScaleController* Holder() {
        engine::GameObject* go = Create("NativeHolder");
        // Put together while inactive, so the holder finds its view and its flag set when it is
        // switched on at the end.
        go->SetActive(false);
        go->AddComponent<engine::CanvasGroup>();
        auto* view = Create("Card", go->transform())->AddComponent<NativeAdsUnitTest>();
        auto* holder = go->AddComponent<PubScaleController>();
        holder->nativeAdHolder = view;
        holder->onlyShowUIWhenLoaed = true;
        go->SetActive(true);
        return holder;
    }
    // Counts log lines, which rely on the test mode set in SetUp.
    int Fetches() const { return log.Count("Fetch NativeX"); }
};

TEST_F(PubScaleTest, FetchesAtMostOnceEveryFifteenSecondsOfGameTimeAndFadesInOnceLoaded) {
    second->AnswerNative(true);
    PubScaleController* holder = Holder();
    auto* group = holder->GetComponent<engine::CanvasGroup>();
    RunFrames(2);
    EXPECT_EQ(Fetches(), 1);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(group->alpha, 1) << "faded in once the card had its ad";

    RunFor(10);
    // Switching the holder off and on is what makes it consider a new fetch.
    holder->gameObject()->SetActive(false);
    holder->gameObject()->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(Fetches(), 1) << "10 s after the last fetch: no new one";

    engine::Time::setTimeScale(0);
    RunFor(10);  // game time stands still
    holder->gameObject()->SetActive(false);
    holder->gameObject()->SetActive(true);
    RunFrames(3);
    // Ten more seconds have passed, but with the time scale at 0 the game clock still reads about
    // 10.5 s since the fetch.
    EXPECT_EQ(Fetches(), 1);
    engine::Time::setTimeScale(1);

    // Brings game time since the fetch to about 16 s, just over the 15 s limit.
    RunFor(5.5);
    holder->gameObject()->SetActive(false);
    holder->gameObject()->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(Fetches(), 2);
}

TEST_F(PubScaleTest, TheBattlePanelShowsItsCardOnlyWithAnAd) {
    // The unfilled pass has to come first: the load from the set-up stays open during it and is
    // answered in the second.
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "an ad in the cache" : "nothing filled");
        if (filled) second->AnswerNative(true);
        PubScaleController* holder = Holder();
        // Puts the last fetch far enough back that the 15 s pause cannot hold up this one.
        holder->lastFetchAdTime = -1000;
        holder->gameObject()->SetActive(false);
        auto* panel = Create("NativeBattlePanel")->AddComponent<NativeBattleAnimation>();
        panel->nativeX = holder->gameObject();
        panel->FadeIn();
        RunFor(1);
        // The panel switches the holder on in both passes, so the alpha is what tells an empty
        // card from a filled one.
        EXPECT_TRUE(holder->gameObject()->activeSelf());
        EXPECT_FLOAT_EQ(holder->GetComponent<engine::CanvasGroup>()->alpha, filled ? 1 : 0)
            << "no empty card over the battle";
    }
}

TEST_F(PubScaleTest, WithAdsRemovedHoldersHideAndNeverFetch) {
    Ads* ads = StartAds();
    PubScaleController* holder = Holder();
    ads->RemoveAds();
    EXPECT_FALSE(holder->gameObject()->activeSelf()) << "removing ads deactivates the holder";
    // Switched on again by hand, to show that the holder itself refuses to fetch and stays
    // invisible.
    holder->gameObject()->SetActive(true);
    RunFor(1);
    EXPECT_EQ(Fetches(), 0);
    EXPECT_FLOAT_EQ(holder->GetComponent<engine::CanvasGroup>()->alpha, 0);
}

}  // namespace
