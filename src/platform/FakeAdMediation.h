#pragma once
// A scriptable mediation SDK for tests: records every call (with the game time it came at)
// and raises whichever callback the test asks for, at once.
#include <string>
#include <vector>

#include "platform/AdMediation.h"

namespace platform {

class FakeAdMediation : public IAdMediation {
public:
    struct Call {
        std::string op;      // "LoadInterstitial", "ShowRewardedAd", "CreateBanner", ...
        std::string adUnit;  // or the key, the position, the colour
        double gameTime = 0;
    };

    bool IsSdkPresent() const override { return sdkPresent; }
    void SetSdkKey(const std::string& key) override { Record("SetSdkKey", key); }
    void InitializeSdk() override { Record("InitializeSdk", ""); }
    std::string CountryCode() const override { return countryCode; }
    float ScreenDensity() const override { return density; }
    void LoadInterstitial(const std::string& u) override { Record("LoadInterstitial", u); }
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& u) override;
    void LoadRewardedAd(const std::string& u) override { Record("LoadRewardedAd", u); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& u) override;
    void CreateBanner(const std::string& u, AdViewPosition p) override;
    void SetBannerBackgroundColor(const std::string& u, engine::Color c) override;
    void ShowBanner(const std::string& u) override { Record("ShowBanner", u); }
    void HideBanner(const std::string& u) override { Record("HideBanner", u); }
    void CreateMRec(const std::string& u, AdViewPosition p) override;
    void ShowMRec(const std::string& u) override { Record("ShowMRec", u); }
    void HideMRec(const std::string& u) override { Record("HideMRec", u); }
    void UpdateMRecPosition(const std::string& u, float x, float y) override;

    // ---- callbacks, raised at once. Loaded makes the format ready; showing uses it up.
    void FireSdkInitialized();
    void FireLoaded(AdFormat f);
    void FireLoadFailed(AdFormat f, AdError e = {204, "No fill"});
    void FireDisplayed(AdFormat f);
    void FireDisplayFailed(AdFormat f, AdError e = {-23, "Display failed"});
    void FireClicked(AdFormat f);
    void FireHidden(AdFormat f);
    void FireRevenuePaid(AdFormat f, const AdInfo& info);
    void FireRewardReceived();

    // ---- what was called
    int Count(const std::string& op) const;
    std::vector<std::string> Ops() const;
    // Game times of every call of `op`.
    std::vector<double> Times(const std::string& op) const;
    const Call* Last(const std::string& op) const;

    std::vector<Call> calls;
    bool sdkPresent = true;
    bool interstitialReady = false;
    bool rewardedReady = false;
    std::string countryCode = "US";
    float density = 2.75f;

private:
    void Record(const std::string& op, const std::string& arg);
    AdInfo Info(AdFormat f) const;
};

}  // namespace platform
