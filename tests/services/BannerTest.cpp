// The bottom banner against the scriptable second network and mediation SDK, and where the
// MREC goes.
#include <regex>
#include <set>

#include "ServicesFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/BannerManager.h"
#include "services/MRectUtils.h"

using namespace services_test;

namespace {

// Checks which of two banners is on screen, the second network's view or the mediation SDK's
// fallback, and then where the MREC is placed. Banner tests start Ads, then the manager, request a
// banner, and fire the view's answer by hand; the manager's reaction is checked after a frame or
// two. The MREC tests need no ads flow: they set a screen size, density and placeholder, and
// compare MRectUtils' results with worked numbers.
class BannerTest : public ServicesTest {
protected:
    // Sets a collapsible bottom banner before the first frame runs. Tests that need other settings
    // change them afterwards, before their request.
    BannerManager* StartBanner() {
        BannerManager* b = BannerManager::Instance();
        b->useCollapse = true;
        b->adPosition = platform::AdPosition::Bottom;
        RunFrames(1);
        return b;
    }
};

TEST_F(BannerTest, WithAdsRemovedARequestDoesNothing) {
    Ads* ads = StartAds();
    BannerManager* banner = StartBanner();
    ads->RemoveAds();
    // Starting the ads and removing them may already have called the mediation SDK, so only calls
    // made after this point count.
    const size_t mediationCalls = mediation->calls.size();
    banner->RequestBanner();
    RunFrames(3);
    EXPECT_TRUE(second->banners.empty()) << "no banner view is created";
    EXPECT_TRUE(banner->RequestIds().empty());
    EXPECT_EQ(mediation->Count("CreateBanner"), 0);
    EXPECT_EQ(mediation->calls.size(), mediationCalls);
    banner->Show();
    EXPECT_TRUE(log.Contains("Show Banner: False"));
}

TEST_F(BannerTest, EveryRequestDestroysTheViewAndAsksForAFreshBottomCollapsibleBanner) {
    StartAds();
    BannerManager* banner = StartBanner();
    // The shape of a random (version 4) UUID in lower case: the third group starts with 4 and the
    // fourth with 8, 9, a or b.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        banner->RequestBanner();
        auto* view = second->LastBanner();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->requests.size(), 1u);
        const auto& extras = view->requests[0].Extras;
        EXPECT_EQ(extras.at("collapsible"), "bottom");
        const std::string id = extras.at("collapsible_request_id");
        EXPECT_TRUE(std::regex_match(id, guid)) << id;
        ids.insert(id);
        EXPECT_EQ(view->adUnit, BannerManager::bannerId);
        EXPECT_EQ(view->size.Width, 392);
        RunFrames(1);
    }
    EXPECT_EQ(ids.size(), 5u) << "a new request id each time";
    ASSERT_EQ(second->banners.size(), 5u);
    // Stops one short of the end, since the newest view must survive. Writing i + 1 < size avoids
    // size - 1, which would wrap around on an empty list.
    for (size_t i = 0; i + 1 < second->banners.size(); ++i)
        EXPECT_TRUE(second->banners[i]->destroyed) << "view " << i << " was thrown away";
    EXPECT_FALSE(second->banners.back()->destroyed);
    EXPECT_TRUE(log.Contains("banner useCollapse"));
}

TEST_F(BannerTest, CollapsibleExtraFollowsThePosition) {
    StartAds();
    BannerManager* banner = StartBanner();
    // Center still sends the "collapsible" key, with an empty value. Only switching useCollapse
    // off, as below, leaves the extras out altogether.
    const std::pair<platform::AdPosition, const char*> cases[] = {
        {platform::AdPosition::Top, "top"}, {platform::AdPosition::Bottom, "bottom"}, {platform::AdPosition::Center, ""}};
    for (auto [pos, expected] : cases) {
        SCOPED_TRACE(expected);
        banner->adPosition = pos;
        banner->RequestBanner();
        EXPECT_EQ(second->LastBanner()->requests[0].Extras.at("collapsible"), expected);
        EXPECT_EQ(second->LastBanner()->position, pos);
    }
    banner->useCollapse = false;
    banner->RequestBanner();
    EXPECT_TRUE(second->LastBanner()->requests[0].Extras.empty());
}

TEST_F(BannerTest, AFailedLoadFallsBackToTheMediationBannerAndALaterLoadHidesItAgain) {
    StartAds();
    BannerManager* banner = StartBanner();
    banner->RequestBanner();
    second->LastBanner()->FireFailed();
    RunFrames(2);
    EXPECT_FALSE(banner->IsReady());
    EXPECT_EQ(mediation->Count("CreateBanner"), 1) << "the mediation banner is asked for";
    EXPECT_TRUE(log.Contains("Banner view failed to load an ad with error : No fill"));
    mediation->FireLoaded(AdFormat::Banner);
    EXPECT_EQ(mediation->Count("ShowBanner"), 1) << "and shown once it loads";

    // The next screen's banner loads from the second network: the mediation one goes.
    const int hides = mediation->Count("HideBanner");
    banner->RequestBanner();
    second->LastBanner()->FireLoaded();
    RunFrames(2);
    EXPECT_TRUE(banner->IsReady());
    EXPECT_EQ(mediation->Count("HideBanner"), hides + 1);
    EXPECT_EQ(mediation->Count("CreateBanner"), 1) << "no second fallback";
    EXPECT_TRUE(second->LastBanner()->visible);
}

TEST_F(BannerTest, ALateAnswerOfAStoppedSequenceChangesNothing) {
    StartAds();
    BannerManager* banner = StartBanner();
    banner->RequestBanner();
    // Kept so that its failure callback can be fired after the second request has replaced the
    // view.
    auto first = second->banners.back();
    banner->RequestBanner();  // throws the first view away before it answered
    ASSERT_TRUE(first->OnBannerAdLoadFailed);
    // The callback is still set on the discarded view, so the late failure does reach the
    // manager's code. It must neither start the fallback nor disturb the second request, which
    // then loads normally.
    first->OnBannerAdLoadFailed("late");
    RunFrames(2);
    EXPECT_EQ(mediation->Count("CreateBanner"), 0) << "the stopped sequence does not fall back";
    second->LastBanner()->FireLoaded();
    RunFrames(1);
    EXPECT_TRUE(banner->IsReady());
}

TEST_F(BannerTest, ShowHideAndTheMRecSwap) {
    Ads* ads = StartAds();
    BannerManager* banner = StartBanner();
    banner->Show();
    EXPECT_TRUE(log.Contains("Show Banner: False")) << "nothing to show before a load";
    banner->RequestBanner();
    auto* view = second->LastBanner();
    view->FireLoaded();
    RunFrames(2);
    // Showing the MREC hides the loaded banner and hiding it brings the banner back, with no new
    // request in between.
    ads->ShowMRect();
    EXPECT_FALSE(view->visible) << "the banner gives way to the MREC";
    EXPECT_GE(mediation->Count("HideBanner"), 1);
    ads->HideMRect();
    EXPECT_TRUE(view->visible);
    EXPECT_TRUE(log.Contains("Show Banner: True"));
}

TEST_F(BannerTest, HideOnLoadedKeepsAFreshBannerHidden) {
    StartAds();
    BannerManager* banner = StartBanner();
    // Set before the request, because the flag is about what happens when the load completes. The
    // banner still counts as ready; it just stays out of sight.
    banner->hideOnLoaded = true;
    banner->RequestBanner();
    second->LastBanner()->FireLoaded();
    RunFrames(2);
    EXPECT_TRUE(banner->IsReady());
    EXPECT_FALSE(second->LastBanner()->visible);
}

TEST_F(BannerTest, PaidBannerImpressionsReachTracking) {
    StartAds();
    BannerManager* banner = StartBanner();
    banner->RequestBanner();
    // One paid callback feeds both services: 600 millionths become 0.0006 for attribution, and
    // analytics gets an ad_impression.
    second->LastBanner()->OnAdPaid(platform::AdValue{600, "USD", 3});
    ASSERT_EQ(attribution->reports.size(), 1u);
    EXPECT_EQ(attribution->reports[0].network, "admob");
    EXPECT_EQ(attribution->reports[0].additional.at(0).second, "banner_admob");
    EXPECT_DOUBLE_EQ(attribution->reports[0].revenue, 0.0006);
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"ad_impression"}));
}

// ---------------------------------------------------------------------------- MREC placement
class MRectTest : public ServicesTest {
protected:
    // The base SetUp runs first because the mediation fake is used here. The screen equals the
    // reference resolution, so UI units and pixels match until a test resizes it. At density 2.75
    // the MREC is 825 x 687.5 pixels, which is 300 x 250 density-independent units.
    void SetUp() override {
        ServicesTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        mediation->density = 2.75f;
        auto* canvasGo = engine::CreateUIObject("Canvas");
        scaler = canvasGo->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        place = static_cast<engine::RectTransform*>(engine::CreateUIObject("AdPlace", canvasGo->transform())->transform());
    }
    engine::CanvasScaler* scaler = nullptr;
    engine::RectTransform* place = nullptr;
};

// With y = 0 the MREC's centre falls on the screen's centre. Its top-left is x = (540 - 412.5) /
// 2.75 = 46.36 and y = (960 - 343.75) / 2.75 = 224.09. The loading variant keeps x and sits 125
// units higher, half the MREC's height, at 99.09.
TEST_F(MRectTest, APlaceholderAtTheCentreLineGoesBelowTheScreensMiddle) {
    place->setAnchoredPosition({123, 0});  // x is ignored: the MREC is centred
    const engine::Vector2 p = MRectUtils::UpdateAdsPos(*place, *scaler);
    EXPECT_NEAR(p.x, 46.36, 0.005);
    EXPECT_NEAR(p.y, 224.09, 0.005);
    const engine::Vector2 loading = MRectUtils::UpdateAdsPosLoading(*place, *scaler);
    EXPECT_NEAR(loading.x, 46.36, 0.005);
    EXPECT_NEAR(loading.y, 224.09 - 125, 0.005);
}

TEST_F(MRectTest, TheAnchoredHeightScalesWithTheScreen) {
    struct Case {
        int w, h;
        float y;
        float expectX, expectY;
    };
    // k = y * h / 1920; top-left = ((w/2 - 412.5) / 2.75, (h/2 - k - 343.75) / 2.75)
    const Case cases[] = {{1080, 1920, 300, 46.36f, 115.0f}, {1080, 2400, -200, 46.36f, 402.27f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        engine::Screen::SetSize(c.w, c.h);
        place->setAnchoredPosition({0, c.y});
        const engine::Vector2 p = MRectUtils::UpdateAdsPos(*place, *scaler);
        EXPECT_NEAR(p.x, c.expectX, 0.01);
        EXPECT_NEAR(p.y, c.expectY, 0.01);
    }
}

TEST_F(MRectTest, SizesInPixelsAndInUIUnits) {
    const engine::Vector2 px = MRectUtils::GetMREctSize(*scaler);
    EXPECT_FLOAT_EQ(px.x, 825);
    EXPECT_FLOAT_EQ(px.y, 687.5f);
    // Width and height scale in opposite directions here: 825 / (0.5 / 0.5625) = 928.125, while
    // 687.5 * 1920 / 2160 = 611.11. The pixel size above was taken before the resize.
    engine::Screen::SetSize(1080, 2160);  // a taller phone: aspect 0.5 against 0.5625
    const engine::Vector2 ui = MRectUtils::GetUISizeForMRect(*scaler);
    EXPECT_NEAR(ui.x, 825 / (0.5 / 0.5625), 0.01);
    EXPECT_NEAR(ui.y, 687.5 * 1920 / 2160, 0.01);
    EXPECT_TRUE(log.Contains("Scaler referenceResolution: "));
}

}  // namespace
