#pragma once
// The desktop ad network: ads "fill" after a delay with a given fill rate (so failed loads
// and their retries happen), a full-screen ad is an overlay with a countdown and a close
// button, a rewarded video pays its reward only when watched to the end, and every shown ad
// reports a simulated paid impression.
//
// The overlay is UI of its own: a root canvas on the "Top" sorting layer, made in code and
// kept across scene loads, so taps reach its close button through the normal input and UI
// path, headless or not. All waiting runs on real time (a shown ad stops game time). The
// callbacks are queued and delivered in the overlay's LateUpdate.
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/AdMediation.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace platform {

// Read from the resource "LocalAdNetwork" (assets/LocalAdNetwork.json) when it exists.
struct LocalAdNetworkSettings {
    float initDelay = 0.5f;              // seconds from InitializeSdk to the initialised report
    float fillDelay = 1.0f;              // seconds from a load request to its answer
    float fillRate = 0.9f;               // chance in [0, 1] that a load fills
    float interstitialSeconds = 5.0f;    // length of an interstitial (> 0)
    float rewardedSeconds = 10.0f;       // length of a rewarded video (> 0)
    double interstitialRevenue = 0.012;  // US dollars per impression, each >= 0
    double rewardedRevenue = 0.025;
    double bannerRevenue = 0.0008;
    double mrecRevenue = 0.0015;
    std::string countryCode = "US";
    std::string networkName = "LocalAdNetwork";
    float screenDensity = 2.75f;  // pixels per unit on a 1080-pixel-wide screen (> 0)
    int seed = 1;                 // of the fill draws
    // The second network (collapsible banner, app-open and native ads).
    float secondNetworkFillDelay = 1.0f;  // seconds from a load request to its answer
    float secondNetworkFillRate = 0.9f;   // chance in [0, 1] that a load fills
    float appOpenSeconds = 5.0f;          // an app-open ad closes itself after this (> 0)
    double secondNetworkBannerRevenue = 0.0006;  // US dollars per impression, each >= 0
    double appOpenRevenue = 0.01;
    double nativeRevenue = 0.002;

    // Fills from a JSON object; every bad or unknown key is described in `errors` (naming
    // `source` and the key) and keeps its default. False when the text is not a JSON object.
    static bool Parse(const std::string& text, const std::string& source, LocalAdNetworkSettings& out,
                      std::vector<std::string>& errors);
    // The asset's settings (defaults without it); problems are logged as errors.
    static LocalAdNetworkSettings Load();
};

class LocalAdNetwork;

// Steps the network each frame; lives on the overlay's root object.
class LocalAdNetworkDriver : public engine::Component {
    ENGINE_COMPONENT(LocalAdNetworkDriver)
public:
    LocalAdNetwork* owner = nullptr;
    void LateUpdate() override;
};

class LocalAdNetwork : public IAdMediation {
public:
    static constexpr float BannerHeight = 150;  // canvas units; the battle's bottom row sits above it
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = LocalAdNetworkSettings::Load());
    ~LocalAdNetwork() override;

    bool NeedsInternet() const override { return false; }
    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void InitializeSdk() override;
    std::string CountryCode() const override;
    float ScreenDensity() const override;

    void LoadInterstitial(const std::string& adUnit) override { Load(interstitial_, adUnit); }
    bool IsInterstitialReady(const std::string& adUnit) const override {
        return IsReady(interstitial_, adUnit);
    }
    void ShowInterstitial(const std::string& adUnit) override { ShowFullscreen(interstitial_, adUnit); }
    void LoadRewardedAd(const std::string& adUnit) override { Load(rewarded_, adUnit); }
    bool IsRewardedAdReady(const std::string& adUnit) const override { return IsReady(rewarded_, adUnit); }
    void ShowRewardedAd(const std::string& adUnit) override { ShowFullscreen(rewarded_, adUnit); }

    void CreateBanner(const std::string& adUnit, AdViewPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnit, engine::Color color) override;
    void ShowBanner(const std::string& adUnit) override;
    void HideBanner(const std::string& adUnit) override;
    void CreateMRec(const std::string& adUnit, AdViewPosition position) override;
    void ShowMRec(const std::string& adUnit) override;
    void HideMRec(const std::string& adUnit) override;
    void UpdateMRecPosition(const std::string& adUnit, float x, float y) override;

    // One step of dt seconds of real time: the initialisation, the loads and the ad on screen
    // advance, then the queued callbacks are delivered.
    void Tick(float dt);
    // Ends the full-screen ad as its close button does (a rewarded video pays only when its
    // countdown has run out).
    void Close();

    bool IsShowingFullscreen() const { return showing_ != nullptr; }
    // Seconds left on the full-screen ad's countdown (0 when none is shown).
    float Remaining() const { return showing_ ? remaining_ : 0; }
    // The overlay's objects (null until the network is first used in a world).
    engine::GameObject* Overlay() const;
    engine::Button* CloseButton() const;
    bool IsBannerVisible() const;
    bool IsMRecVisible() const;
    // Load requests so far, per format.
    int LoadRequests(AdFormat f) const;
    const std::string& SdkKey() const { return sdkKey_; }
    const LocalAdNetworkSettings& settings() const { return settings_; }

private:
    enum class State { Empty, Loading, Ready, Showing };
    struct Slot {
        AdFormat format;
        std::string adUnit;
        State state = State::Empty;
        double answerAt = 0;
        int requests = 0;
        bool visible = false;  // banner and MREC: shown by the game
        bool paid = false;     // banner and MREC: the loaded ad's impression was reported
    };

    void Load(Slot& s, const std::string& adUnit);
    bool IsReady(const Slot& s, const std::string& adUnit) const;
    void ShowFullscreen(Slot& s, const std::string& adUnit);
    void Finish(bool watched);
    AdInfo InfoFor(const Slot& s) const;
    double RevenueFor(AdFormat f) const;
    void Post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
    void EnsureOverlay();
    void RefreshViews();

    LocalAdNetworkSettings settings_;
    std::mt19937 rng_;
    std::string sdkKey_;
    double now_ = 0;
    enum class Init { NotStarted, Running, Done } init_ = Init::NotStarted;
    double initAt_ = 0;
    Slot interstitial_{AdFormat::Interstitial}, rewarded_{AdFormat::Rewarded}, banner_{AdFormat::Banner},
        mrec_{AdFormat::MRec};
    Slot* showing_ = nullptr;
    float remaining_ = 0;
    bool mrecPlaced_ = false;
    engine::Vector2 mrecPosition_{0, 0};  // density-independent units from the top-left
    engine::Color bannerColor_ = engine::Color::White();
    std::deque<std::function<void()>> pending_;

    engine::Ref<engine::GameObject> root_;
    engine::Ref<LocalAdNetworkDriver> driver_;
    engine::Ref<engine::GameObject> fullscreen_, bannerView_, mrecView_;
    engine::Ref<engine::Text> title_, countdown_;
    engine::Ref<engine::Button> close_;
    engine::Ref<engine::Image> bannerImage_;
};

}  // namespace platform
