#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/data/Profile.h"
#include "game/flow/FunnyLoading.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/Loading.h"
#include "game/flow/SplashLoading.h"
#include "platform/FakeAdMediation.h"
#include "platform/Platform.h"
#include "services/Ads.h"

using namespace engine;

namespace {

// Stands for the new scene's controller: it hides the overlay when it starts.
class HidesLoading : public Component {
    ENGINE_COMPONENT(HidesLoading)
public:
    void Start() override { Loading::TryHideLoading(); }
};

class LoadingTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        SceneManager::RegisterScene("Instant", [this] {
            ++builds;
            world->CreateGameObject("Controller")->AddComponent<HidesLoading>();
        });
    }
    int builds = 0;
};

TEST_F(LoadingTest, AnInstantLoadStillShowsTheOpeningTheFillAndThreeAndAHalfSeconds) {
    Loading& loading = Loading::Ensure();
    loading.funnyTimeRange = {2, 2};
    int completes = 0;
    const double t0 = Time::timeAsDouble();
    double activatedAt = -1;
    SceneManager::AddSceneLoaded([&](Scene& s) {
        if (s.name == "Instant") activatedAt = Time::timeAsDouble();
    });
    loading.StartLoadingScene("Instant", [&] { ++completes; });
    RunFrames(1);
    EXPECT_TRUE(loading.IsShown());
    ASSERT_TRUE(RunUntil([&] { return activatedAt >= 0; }, 60 * 20));
    // 2 s of opening, the bar's climb from ~0.4 to 1 at 3 a second, then 3.5 s.
    EXPECT_GE(activatedAt - t0, 2 + 3.5);
    EXPECT_LE(activatedAt - t0, 2 + 0.3 + 3.5 + 0.1);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(loading.fillImage->fillAmount, 1);
    EXPECT_TRUE(loading.IsShown()) << "the new scene hides it";
    RunFrames(2);
    EXPECT_EQ(completes, 1);
    RunFor(0.6);
    EXPECT_FALSE(loading.IsShown());
    EXPECT_FALSE(loading.isLoading);
    EXPECT_EQ(Loading::Instance(), &loading) << "the overlay lives across the load";
}

TEST_F(LoadingTest, HidingWithNothingShownDoesNothing) {
    Loading::TryHideLoading();  // no overlay at all
    Loading& loading = Loading::Ensure();
    int completes = 0;
    loading.loadingComplete = [&] { ++completes; };
    Loading::TryHideLoading();  // an overlay, not shown: the first scene after the splash
    RunFor(1);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(loading.IsShown());

    // A controller of the old scene starting mid-load leaves the overlay up.
    loading.funnyTimeRange = {1, 1};
    loading.StartLoadingScene("Instant", [&] { ++completes; });
    RunFrames(1);
    Loading::TryHideLoading();
    RunFor(1);
    EXPECT_TRUE(loading.IsShown());
    EXPECT_EQ(completes, 0);
}

TEST_F(LoadingTest, ASecondOverlayRemovesItself) {
    Loading& first = Loading::Ensure();
    Ref<GameObject> second(Prefab::Instantiate(Loading::PrefabPath));
    RunFrames(1);
    EXPECT_FALSE(second) << "destroyed at once";
    EXPECT_EQ(Loading::Instance(), &first);
}

TEST_F(LoadingTest, SoldiersMarchIntoTheHoleAndPutThemselvesAway) {
    Loading& loading = Loading::Ensure();
    loading.funnyTimeRange = {10, 10};
    loading.StartLoadingScene("Instant", nullptr);
    FunnyLoading* funny = loading.funnyLoading.get();
    ASSERT_NE(funny, nullptr);
    EXPECT_EQ(funny->pooledArmies.size(), 30u);
    RunFor(3);
    EXPECT_GT(funny->ActiveCount(), 5) << "soldiers spawn after the hole grows in";
    int fell = 0;
    for (auto& a : funny->pooledArmies) fell += a && a->height < 0;
    RunFor(4);
    for (auto& a : funny->pooledArmies) fell += a && !a->gameObject()->activeSelf() && a->speed > 0;
    EXPECT_GT(fell, 0) << "some reached the hole";
    funny->StopLoading();
    ASSERT_TRUE(RunUntil([&] { return funny->ActiveCount() == 0; }, 600)) << "the ones out finish their walk";
}

// The first scene: the launch is counted, the bar waits for the load and the first MREC (at
// most its time-out), then the first interstitial shows and the gameplay scene comes in.
TEST_F(LoadingTest, TheSplashLoadsGameplayAfterItsWaits) {
    auto* mediation = platform::Platform::Install(std::make_unique<platform::FakeAdMediation>());
    Ads* ads = Ads::Instance();
    RunFrames(1);
    ads->Initialize(true);
    mediation->FireSdkInitialized();
    mediation->FireLoaded(platform::AdFormat::Interstitial);
    const int opens = Profile::Instance().OpenCount();
    const double t0 = Time::timeAsDouble();
    SceneManager::LoadScene("Splash");
    ASSERT_NE(SplashLoading::Instance(), nullptr);
    EXPECT_EQ(Profile::Instance().OpenCount(), opens + 1);
    ASSERT_TRUE(RunUntil([] { return GameController::Instance() != nullptr; }, 60 * 10));
    const double took = Time::timeAsDouble() - t0;
    // The bar (1/3 s), the MREC wait (1.5 s: none loads), 2 s of the second visual.
    EXPECT_GE(took, 1.5 + 2);
    EXPECT_LE(took, 0.4 + 1.5 + 2 + 0.2);
    EXPECT_EQ(mediation->Count("ShowInterstitial"), 1);
    EXPECT_NE(Loading::Instance(), nullptr) << "the overlay came with the splash and stays";
    EXPECT_FALSE(Loading::Instance()->IsShown());
}

}  // namespace

ENGINE_REGISTER_TYPE(HidesLoading)
