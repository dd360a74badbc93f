#pragma once
// The one way the game shows ads: interstitials paced by a capping time, rewarded videos,
// the mediation banner and the medium rectangle (MREC). Wraps the mediation SDK of
// platform::Platform; failed loads are retried with a growing delay; every paid impression
// goes to revenue tracking; completions and rewards reach the game in the frame after the
// SDK reported them, from Update, never from inside an SDK callback.
//
// The SDK key and ad unit ids are content: the fields below, or assets/AdConfig.json when
// the facade is created in code with them empty.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "framework/Singletons/LazySingleton.h"
#include "game/data/GameSignal.h"
#include "platform/AdMediation.h"
#include "services/AdConfig.h"

class Ads : public LazySingleton<Ads>, public platform::IAdMediationListener {
    ENGINE_COMPONENT(Ads)
public:
    // ---- shared state (the whole run)
    static GameSignal OnMRectLoaded;
    // Seconds of game time from the end of one interstitial to the next; remote "capping_time".
    static float CappingTime;
    // False once ads were removed for this player.
    static bool ActiveAds;
    static bool adsInitedComplete;
    static bool FirstMRectLoaded;
    static bool isFirstIntersititialCached, isFirstRewardCached, isFirstBannderCached;
    static GameSignal OnRemoveAds;

    // ---- content
    std::string APP_KEY;
    AdConfig androidConfig, iosConfig;

    // ---- state
    std::function<void()> interstitialCompleteCallback;
    std::function<void()> rewardCompleteCallback;
    bool rewarded = false;
    float showFullCountTime;  // game seconds since the last interstitial closed (infinite at first)
    int retryAttempt = 0, retryAttemptReward = 0;
    std::string rewardPlacement;
    bool isShowingIntersititial = false, isShowingReward = false;
    bool initedAds = false;
    bool firstLoaded = false;
    std::function<void(bool)> bannerLoadCompleteCallback;
    bool requestCallBackIntersititial = false;

    Ads();

    // The active configuration: Android's on Android, the other one elsewhere.
    const AdConfig& config() const;
    std::string bannerAdUnitId() const { return config().GetBannerAdUnit(); }
    std::string intersititialAdUnitId() const { return config().GetIntersititalAdUnit(); }
    std::string rewardAdUnitID() const { return config().GetRewardAdUnitId(); }
    std::string mrecAdUnitId() const { return config().GetMRectAdUnitId(); }

    // Chooses the mediation SDK (the desktop choice: platform::CreateDesktopAdMediation).
    // Best called before the facade starts; a running facade moves its callbacks over.
    static void UsePlatform(std::unique_ptr<platform::IAdMediation> mediation);

    // Starts the mediation SDK (the consent outcome is not used).
    void Initialize(bool isConsent);
    // Shows an interstitial when the SDK runs, ads are on, the capping time has passed and
    // one is ready (complete then runs in the frame after it closes); otherwise completes at
    // once. The placement is not used.
    void ShowInterstitial(std::function<void()> complete, const std::string& placemancet);
    bool IsReadyInter() const;
    // Shows a rewarded video; `complete` is the reward, given in the frame after the SDK
    // reports it. With no video ready nothing happens at all; before Initialize (or without
    // an ad SDK) the reward is given at once.
    void ShowVideoReward(std::function<void()> complete, const std::string& placement);

    // Creates and loads the mediation banner (nothing once ads are removed); `complete` gets
    // whether it loaded.
    void RequestBanner(std::function<void(bool)> complete);
    void ShowBanner();
    void HideBanner();
    void ShowMRect();
    void HideMRect();
    // The MREC's top-left corner, in density-independent units from the top-left.
    void UpdateRectPosition(engine::Vector2 pos);
    // Interstitials and banners off for good, recorded in the profile.
    void RemoveAds();

    void LoadInterstitial();
    void LoadRewardedAd();

    static void Reflect(engine::TypeBuilder<Ads>& t);
    void Init() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- SDK callbacks
    void OnSdkInitialized() override;
    void OnAdLoaded(platform::AdFormat f, const std::string& adUnit, const platform::AdInfo& info) override;
    void OnAdLoadFailed(platform::AdFormat f, const std::string& adUnit, const platform::AdError& e) override;
    void OnAdDisplayed(platform::AdFormat f, const std::string& adUnit,
                       const platform::AdInfo& info) override;
    void OnAdDisplayFailed(platform::AdFormat f, const std::string& adUnit, const platform::AdError& e,
                           const platform::AdInfo& info) override;
    void OnAdHidden(platform::AdFormat f, const std::string& adUnit, const platform::AdInfo& info) override;
    void OnAdRevenuePaid(platform::AdFormat f, const std::string& adUnit,
                         const platform::AdInfo& info) override;
    void OnRewardReceived(const std::string& adUnit, const platform::AdReward& reward,
                          const platform::AdInfo& info) override;

private:
    static platform::IAdMediation& Mediation();
    // Re-issues a load after 2^min(6, attempt) seconds of game time.
    void RetryLater(int attempt, void (Ads::*load)());
};
