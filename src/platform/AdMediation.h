#pragma once
// The advertising mediation SDK as the game sees it: one ad unit per format (interstitial,
// rewarded video, banner, medium rectangle), loads and shows by ad unit id, and callbacks to
// listeners. Every callback arrives on the main loop, never from inside the call that caused
// it (implementations queue them for their next step).
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace platform {

enum class AdFormat { Interstitial, Rewarded, Banner, MRec };
const char* ToString(AdFormat f);

enum class AdViewPosition { TopCenter, BottomCenter, Centered };

// One impression (or one loaded ad): what the paid-impression report carries.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string format;  // the SDK's own label: "INTER", "REWARDED", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Default bodies do nothing, so a listener overrides only what it needs.
class IAdMediationListener {
public:
    virtual ~IAdMediationListener() = default;
    virtual void OnSdkInitialized() {}
    virtual void OnAdLoaded(AdFormat, const std::string& /*adUnit*/, const AdInfo&) {}
    virtual void OnAdLoadFailed(AdFormat, const std::string& /*adUnit*/, const AdError&) {}
    virtual void OnAdDisplayed(AdFormat, const std::string& /*adUnit*/, const AdInfo&) {}
    virtual void OnAdDisplayFailed(AdFormat, const std::string& /*adUnit*/, const AdError&, const AdInfo&) {}
    virtual void OnAdClicked(AdFormat, const std::string& /*adUnit*/, const AdInfo&) {}
    virtual void OnAdHidden(AdFormat, const std::string& /*adUnit*/, const AdInfo&) {}
    virtual void OnAdRevenuePaid(AdFormat, const std::string& /*adUnit*/, const AdInfo&) {}
    virtual void OnRewardReceived(const std::string& /*adUnit*/, const AdReward&, const AdInfo&) {}
};

class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    // False for the desktop run without any ad SDK.
    virtual bool IsSdkPresent() const { return true; }
    // Whether ads come over the internet (the desktop's local network needs none).
    virtual bool NeedsInternet() const { return true; }

    virtual void SetSdkKey(const std::string& key) = 0;
    // Reports OnSdkInitialized when done (again on every call).
    virtual void InitializeSdk() = 0;
    // Two-letter country code of the SDK's configuration ("" before initialisation).
    virtual std::string CountryCode() const = 0;
    // Screen pixels per density-independent unit.
    virtual float ScreenDensity() const = 0;

    virtual void LoadInterstitial(const std::string& adUnit) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnit) const = 0;
    virtual void ShowInterstitial(const std::string& adUnit) = 0;

    virtual void LoadRewardedAd(const std::string& adUnit) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnit) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnit) = 0;

    // Creating a banner (or MREC) also loads it; it stays hidden until shown.
    virtual void CreateBanner(const std::string& adUnit, AdViewPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnit, engine::Color color) = 0;
    virtual void ShowBanner(const std::string& adUnit) = 0;
    virtual void HideBanner(const std::string& adUnit) = 0;

    virtual void CreateMRec(const std::string& adUnit, AdViewPosition position) = 0;
    virtual void ShowMRec(const std::string& adUnit) = 0;
    virtual void HideMRec(const std::string& adUnit) = 0;
    // Top-left corner in density-independent units from the top-left of the screen.
    virtual void UpdateMRecPosition(const std::string& adUnit, float x, float y) = 0;

    void AddListener(IAdMediationListener* l) {
        if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end())
            listeners_.push_back(l);
    }
    void RemoveListener(IAdMediationListener* l) { std::erase(listeners_, l); }
    size_t ListenerCount() const { return listeners_.size(); }

protected:
    // Calls fn on every listener; one removed while this runs is skipped.
    template <class Fn>
    void Notify(Fn&& fn) {
        auto copy = listeners_;
        for (auto* l : copy)
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
    }

private:
    std::vector<IAdMediationListener*> listeners_;
};

// The screen density of a phone of the window's width: `at1080` pixels per unit at 1080 px.
float DesktopScreenDensity(float at1080 = 2.75f);

// The desktop run without an ad SDK: nothing is ever initialised, loaded, shown or reported.
class NoAdMediation : public IAdMediation {
public:
    bool IsSdkPresent() const override { return false; }
    bool NeedsInternet() const override { return false; }
    void SetSdkKey(const std::string&) override {}
    void InitializeSdk() override {}
    std::string CountryCode() const override { return ""; }
    float ScreenDensity() const override { return DesktopScreenDensity(); }
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) const override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewardedAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) const override { return false; }
    void ShowRewardedAd(const std::string&) override {}
    void CreateBanner(const std::string&, AdViewPosition) override {}
    void SetBannerBackgroundColor(const std::string&, engine::Color) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void CreateMRec(const std::string&, AdViewPosition) override {}
    void ShowMRec(const std::string&) override {}
    void HideMRec(const std::string&) override {}
    void UpdateMRecPosition(const std::string&, float, float) override {}
};

}  // namespace platform
