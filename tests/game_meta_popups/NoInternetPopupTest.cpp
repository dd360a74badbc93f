// The no-internet popup on its shipped template, with the watcher and a scriptable probe.
#include "MetaPopupsFixture.h"
#include "engine/content/Prefab.h"
#include "engine/ui/Button.h"
#include "meta/Popups/UINoInternetPopup.h"
#include "services/CheckInternetConnection.h"
#include "ui/Popups/PopupManager.h"

using namespace meta_testing;

namespace {

// Adds a popup layer and a scriptable web request to the shared set-up. Install takes ownership of
// the fake and returns a plain pointer, through which a test reads the requests sent and answers
// them.
class NoInternetPopupTest : public MetaPopupsTest {
protected:
    void SetUp() override {
        MetaPopupsTest::SetUp();
        MakePopupManager();
        web = platform::Platform::Install(std::make_unique<platform::FakeWebRequest>());
    }
    int Popups() const {
        int n = 0;
        // Hidden popups are found too, so only those active in the scene are counted.
        for (auto* p : world->FindObjectsOfType<UINoInternetPopup>(true)) n += p->gameObject()->activeInHierarchy();
        return n;
    }
    platform::FakeWebRequest* web = nullptr;
};

TEST_F(NoInternetPopupTest, ASecondShowWhileUpDoesNothing) {
    UINoInternetPopup::Show();
    // The wait lets the show animation finish. The scale is then at rest, and a replayed animation
    // would show up as a change within the two frames below.
    RunFor(0.6);
    ASSERT_TRUE(UINoInternetPopup::showing);
    UINoInternetPopup* first = UINoInternetPopup::Instance.get();
    ASSERT_NE(first, nullptr);
    const auto scale = first->bgScale->localScale();
    UINoInternetPopup::Show();
    RunFrames(2);
    EXPECT_EQ(UINoInternetPopup::Instance.get(), first);
    EXPECT_EQ(Popups(), 1);
    EXPECT_EQ(first->bgScale->localScale(), scale) << "no second show animation";
}

TEST_F(NoInternetPopupTest, ARetryWithoutAConnectionLeavesItUpAndOneWithItCloses) {
    UINoInternetPopup::Show();
    RunFor(0.6);
    engine::GameObject* retry = UINoInternetPopup::Instance->retryButton->gameObject();
    Tap(retry);
    ASSERT_EQ(web->requests.size(), 1u);
    // A retry is sent with timeout 0, while the watcher's own probe further down uses 3.
    EXPECT_EQ(web->requests[0].timeout, 0);
    web->Answer("Cannot resolve destination host");
    RunFor(1);
    EXPECT_TRUE(UINoInternetPopup::showing) << "still no connection";
    EXPECT_EQ(Popups(), 1);

    Tap(retry);
    ASSERT_EQ(web->requests.size(), 2u);
    web->Answer("");
    RunFor(1);
    EXPECT_FALSE(UINoInternetPopup::showing);
    EXPECT_FALSE(UINoInternetPopup::Instance);
    EXPECT_EQ(Popups(), 0);
}

TEST_F(NoInternetPopupTest, TheWatcherShowsItBeforeTheFirstProbeAnswersAndOnlyOnce) {
    engine::GameObject* watch = StartConnectivityWatch();
    // With a 4 s cool-down the first check falls before any probe was sent, and the second, by 8.4
    // s, finds the popup already up and adds none.
    watch->GetComponent<TestUI>()->checkCoolDown = 4;
    RunFor(4.2);
    EXPECT_TRUE(UINoInternetPopup::showing) << "no answer yet counts as no internet";
    EXPECT_TRUE(web->requests.empty());
    RunFor(4.2);
    EXPECT_EQ(Popups(), 1);

    // The connection is back: the probe answers, and the watcher no longer nags.
    UINoInternetPopup::Dismiss();
    RunFor(2);
    ASSERT_EQ(web->requests.size(), 1u);
    EXPECT_EQ(web->requests[0].timeout, 3);
    web->Answer("");
    RunFrames(1);
    EXPECT_TRUE(CheckInternetConnection::HasInternet);
    // 8.5 s spans two full cool-downs of 4 s, so the watcher has had its chances to show the popup
    // again.
    RunFor(8.5);
    EXPECT_FALSE(UINoInternetPopup::showing);
}

TEST_F(NoInternetPopupTest, APopupLostWithItsSceneCanShowAgain) {
    UINoInternetPopup::Show();
    RunFor(0.6);
    // The object is destroyed without Dismiss. If showing stayed true, the next Show would be
    // ignored like a second show while up.
    engine::Destroy(UINoInternetPopup::Instance->gameObject());
    RunFrames(1);
    EXPECT_FALSE(UINoInternetPopup::showing);
    UINoInternetPopup::Show();
    RunFor(0.6);
    EXPECT_EQ(Popups(), 1);
}

}  // namespace
