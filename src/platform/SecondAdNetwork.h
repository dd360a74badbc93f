#pragma once
// The second ad network (app-open, collapsible banner and native ads) as the game sees it.
// Ads are objects the game holds (shared_ptr); their events are plain callbacks the game sets
// and the network raises on the main loop, never from inside the call that caused them. A
// destroyed ad raises nothing more.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/core/Math.h"

namespace platform {

// A paid impression of the second network.
struct AdValue {
    int64_t Value = 0;  // micro-units of CurrencyCode
    std::string CurrencyCode = "USD";
    int Precision = 0;
};

// Where a banner view is anchored (the network's own numbering).
ENGINE_ENUM(AdPosition, Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6)

// Density-independent units.
struct AdSize {
    int Width = 0, Height = 0;
};

struct AdRequest {
    std::map<std::string, std::string> Extras;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const std::string& error)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
};

class AppOpenAd {
public:
    virtual ~AppOpenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;

    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const std::string& error)> OnAdFullScreenContentFailed;
};

// A native ad's assets; the game lays them out in its own view. Images are vector art here:
// a colour and a letter stand for the icon and the ad-choices logo.
class NativeAd {
public:
    virtual ~NativeAd() = default;
    virtual void Destroy() = 0;
    virtual bool IsDestroyed() const = 0;
    virtual std::string Headline() const = 0;
    virtual std::string Advertiser() const = 0;
    virtual std::string CallToAction() const = 0;
    virtual engine::Color IconColor() const = 0;
    virtual bool HasImage() const = 0;
    // The objects that show the ad's parts: the impression is counted once they are on
    // screen.
    virtual void RegisterViews(const std::vector<std::string>& viewNames) = 0;

    std::function<void(const AdValue&)> OnPaidEvent;
};

class ISecondAdNetwork {
public:
    virtual ~ISecondAdNetwork() = default;
    // Whether the app is paused while it is in the background (honoured on iOS only).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    // Whether the network raises its ad events on the main loop.
    virtual void SetRaiseAdEventsOnMainThread(bool onMain) = 0;

    // `done` comes once the SDK is up (again for every call).
    virtual void Initialize(std::function<void()> done) = 0;
    virtual void SetTestDeviceIds(const std::vector<std::string>& ids) = 0;
    // The anchored adaptive banner size for the current orientation at full screen width.
    virtual AdSize AnchoredAdaptiveBannerSize() const = 0;
    // On screen once it has loaded, unless hidden.
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnit, AdSize size,
                                                         AdPosition position) = 0;
    // `done` gets the ad, or null and the error.
    virtual void LoadAppOpenAd(const std::string& adUnit, const AdRequest& request,
                               std::function<void(std::shared_ptr<AppOpenAd>, const std::string& error)> done) = 0;
    virtual void LoadNativeAd(const std::string& adUnit, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                              std::function<void(const std::string& error)> failed) = 0;
    // Whether this network needs the internet to serve ads (the desktop one does not).
    virtual bool NeedsInternet() const { return true; }
};

// Does nothing and fills nothing: the desktop run without any ad SDK.
class NoSecondAdNetwork : public ISecondAdNetwork {
public:
    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool onMain) override { eventsOnMainThread = onMain; }
    void Initialize(std::function<void()>) override {}
    void SetTestDeviceIds(const std::vector<std::string>&) override {}
    AdSize AnchoredAdaptiveBannerSize() const override { return {}; }
    std::shared_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override;
    void LoadAppOpenAd(const std::string&, const AdRequest&,
                       std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)>) override {}
    void LoadNativeAd(const std::string&, std::function<void(std::shared_ptr<NativeAd>)>,
                      std::function<void(const std::string&)>) override {}
    bool NeedsInternet() const override { return false; }

    bool pauseOnBackground = false;
    bool eventsOnMainThread = false;
};

}  // namespace platform
