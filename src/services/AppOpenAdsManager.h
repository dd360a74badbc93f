#pragma once
// Keeps one app-open ad of the second network loaded and shows it when the splash asks (no
// interstitial ready). A loaded ad counts as available for four hours, but ShowAppOpenAd
// shows whatever is loaded without looking at its age. Starts the second network itself,
// independently of consent. Made in code: the settings come from assets/AppOpenAdsManager.json.
#include <chrono>
#include <memory>
#include <string>

#include "engine/content/Reflection.h"
#include "framework/Singletons/LazySingleton.h"
#include "platform/SecondAdNetwork.h"

class AppOpenAdsManager : public LazySingleton<AppOpenAdsManager> {
    ENGINE_COMPONENT(AppOpenAdsManager)
public:
    using Clock = std::chrono::system_clock;
    static constexpr const char* TestAdUnit = "local-second-appopen-test";
    static constexpr std::chrono::hours Lifetime{4};

    // ---- content
    bool usingTestAds = false;
    std::string androidAdUnit, iosAdUnit;

    // ---- state
    std::string adUnit;
    Clock::time_point _expireTime{};
    std::shared_ptr<platform::AppOpenAd> appOpenAd;
    int failNumber = 0;

    // Loaded, showable and younger than four hours.
    bool IsAdAvailable() const;
    // Shows the loaded ad if the network can show it; logs "App open ad is not ready yet." otherwise.
    void ShowAppOpenAd();
    // Destroys the current ad and loads another; a load error is not retried.
    void LoadAppOpenAd();
    // Would show an available ad on the return to the foreground; nothing subscribes it.
    void OnAppStateChanged(bool foreground);
    void TrackAdRevenue(const platform::AdValue& adValue);

    static void Reflect(engine::TypeBuilder<AppOpenAdsManager>& t);
    void Init() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Hook(platform::AppOpenAd& ad);
};
