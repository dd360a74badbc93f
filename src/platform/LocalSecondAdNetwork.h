#pragma once
// The desktop second ad network: banner views, app-open and native ads fill after a delay
// with a fill rate (from assets/LocalAdNetwork.json, the secondNetwork* keys), and every ad on
// screen reports a simulated paid impression. It draws in the window through an overlay of its
// own, kept across scene loads: the collapsible banner as a strip at the bottom of the view,
// the app-open ad as a full-screen card with a close button. Native ads are laid out by the
// game's own view. Loads asked for before the SDK is up are answered once it is. All waiting
// runs on real time; events go out in the overlay's LateUpdate.
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/LocalAdNetwork.h"
#include "platform/SecondAdNetwork.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace platform {

class LocalSecondAdNetwork;

class LocalSecondAdNetworkDriver : public engine::Component {
    ENGINE_COMPONENT(LocalSecondAdNetworkDriver)
public:
    LocalSecondAdNetwork* owner = nullptr;
    void LateUpdate() override;
};

class LocalSecondAdNetwork : public ISecondAdNetwork {
public:
    explicit LocalSecondAdNetwork(LocalAdNetworkSettings settings = LocalAdNetworkSettings::Load());
    ~LocalSecondAdNetwork() override;

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool onMain) override { eventsOnMainThread = onMain; }
    void Initialize(std::function<void()> done) override;
    void SetTestDeviceIds(const std::vector<std::string>& ids) override { testDeviceIds = ids; }
    AdSize AnchoredAdaptiveBannerSize() const override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnit, AdSize size,
                                                 AdPosition position) override;
    void LoadAppOpenAd(const std::string& adUnit, const AdRequest& request,
                       std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)> done) override;
    void LoadNativeAd(const std::string& adUnit, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                      std::function<void(const std::string&)> failed) override;
    bool NeedsInternet() const override { return false; }

    // One step of dt seconds of real time.
    void Tick(float dt);
    // Ends the app-open ad on screen, as its close button does.
    void CloseAppOpen();

    bool IsBannerVisible() const;
    bool IsAppOpenVisible() const;
    engine::Button* AppOpenCloseButton() const;
    // The last banner request's extras.
    const AdRequest& LastBannerRequest() const { return lastBannerRequest_; }

    bool pauseOnBackground = false;
    bool eventsOnMainThread = false;
    std::vector<std::string> testDeviceIds;

    struct Banner;
    struct AppOpen;
    struct Native;

private:
    struct PendingLoad {
        double answerAt = -1;  // -1: waits for the SDK
        std::function<void(bool filled)> answer;
    };
    void Queue(std::function<void(bool)> answer);
    bool Draw();
    void Post(std::function<void()> fn) { events_.push_back(std::move(fn)); }
    AdValue Paid(double dollars) const;
    void EnsureOverlay();
    void RefreshViews();

    LocalAdNetworkSettings settings_;
    std::mt19937 rng_;
    double now_ = 0;
    enum class Init { NotStarted, Running, Done } init_ = Init::NotStarted;
    double initAt_ = 0;
    std::vector<std::function<void()>> initDone_;
    std::vector<PendingLoad> loads_;
    std::deque<std::function<void()>> events_;
    std::vector<std::weak_ptr<Banner>> banners_;
    std::vector<std::weak_ptr<Native>> natives_;
    std::weak_ptr<AppOpen> showing_;
    float appOpenLeft_ = 0;
    int served_ = 0;
    AdRequest lastBannerRequest_;

    engine::Ref<engine::GameObject> root_, bannerView_, appOpenView_;
    engine::Ref<LocalSecondAdNetworkDriver> driver_;
    engine::Ref<engine::Text> countdown_;
    engine::Ref<engine::Button> close_;
};

}  // namespace platform
