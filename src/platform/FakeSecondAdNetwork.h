/*
 * Stands in for an ad network whose answers arrive through callbacks: each request is stored with
 * its callback, and the test later releases it with one of the answer methods. App-open and native
 * loads wait in their own queues and are answered oldest first, while initialisation callbacks are
 * released all together. Created banners are kept in a list shared with the caller, so a test can
 * inspect a view and raise its events afterwards. The fields are public, so tests can both set up
 * answers and read what was asked.
 */
#pragma once
// A scriptable second ad network for tests: keeps every banner view, app-open and native load
// it was asked for, and answers only when the test says so, at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SecondAdNetwork.h"

namespace platform {

class FakeSecondAdNetwork : public ISecondAdNetwork {
public:
    // Records what was done to one banner view. It starts visible, and loading only stores the
    // request: no event follows until a test fires one.
    struct FakeBanner : BannerView {
        std::string adUnit;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        std::vector<AdRequest> requests;
        bool visible = true, destroyed = false;
        void LoadAd(const AdRequest& r) override { requests.push_back(r); }
        void Show() override { visible = true; }
        void Hide() override { visible = false; }
        void Destroy() override {
            destroyed = true;
            visible = false;
        }
        std::string ResponseInfo() const override { return "fake response"; }
        // Raise the view's events, as the network would.
        void FireLoaded() {
            // A destroyed view stays silent, and an event without a handler is skipped, since
            // calling an empty std::function throws.
            if (!destroyed && OnBannerAdLoaded) OnBannerAdLoaded();
        }
        void FireFailed(const std::string& e = "No fill") {
            if (!destroyed && OnBannerAdLoadFailed) OnBannerAdLoadFailed(e);
        }
    };
    struct FakeAppOpen : AppOpenAd {
        bool canShow = true, destroyed = false;
        int shows = 0;
        // Both conditions count: a test can refuse showing through canShow, and a destroyed ad is
        // refused whatever that flag says.
        bool CanShowAd() const override { return canShow && !destroyed; }
        // Counts the call without consulting CanShowAd and raises no event, so a show that was not
        // allowed is still visible in the count.
        void Show() override { ++shows; }
        void Destroy() override { destroyed = true; }
        std::string ResponseInfo() const override { return "fake app open"; }
    };
    struct FakeNative : NativeAd {
        std::string headline = "Fake native";
        bool destroyed = false;
        std::vector<std::string> registered;
        void Destroy() override { destroyed = true; }
        bool IsDestroyed() const override { return destroyed; }
        std::string Headline() const override { return headline; }
        std::string Advertiser() const override { return "Fake advertiser"; }
        std::string CallToAction() const override { return "Install"; }
        engine::Color IconColor() const override { return engine::Color::White(); }
        bool HasImage() const override { return false; }
        // Replaces the earlier list, so only the latest registration can be read back.
        void RegisterViews(const std::vector<std::string>& v) override { registered = v; }
        void FirePaid(AdValue v = {2000, "USD", 3}) {
            if (OnPaidEvent) OnPaidEvent(v);
        }
    };

    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool onMain) override { eventsOnMainThread = onMain; }
    void Initialize(std::function<void()> done) override {
        // Every call is counted, even one without a callback; only real callbacks are queued, so
        // FinishInitialize can call each entry unchecked.
        ++initializes;
        if (done) initDone.push_back(std::move(done));
    }
    void SetTestDeviceIds(const std::vector<std::string>& ids) override { testDeviceIds = ids; }
    AdSize AnchoredAdaptiveBannerSize() const override { return {392, 61}; }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnit, AdSize size, AdPosition p) override {
        auto b = std::make_shared<FakeBanner>();
        b->adUnit = adUnit;
        b->size = size;
        b->position = p;
        // The list and the caller share ownership, so the view can still be inspected after the
        // caller lets go of it.
        banners.push_back(b);
        return b;
    }
    void LoadAppOpenAd(const std::string& adUnit, const AdRequest&,
                       std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)> done) override {
        // The unit names are a lasting history, while the callback queue shrinks with each answer.
        // After one answered load out of two, there are two units and one waiting callback.
        appOpenUnits.push_back(adUnit);
        appOpenLoads.push_back(std::move(done));
    }
    void LoadNativeAd(const std::string& adUnit, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                      std::function<void(const std::string&)> failed) override {
        nativeUnits.push_back(adUnit);
        nativeLoads.push_back({std::move(loaded), std::move(failed)});
    }
    bool NeedsInternet() const override { return needsInternet; }

    // ---- answers, at once
    void FinishInitialize() {
        // The callbacks are moved out before any of them runs. One that calls Initialize again
        // then adds to the fresh list, not to the one being looped over, and waits for the next
        // finish.
        auto done = std::move(initDone);
        initDone.clear();
        for (auto& d : done) d();
    }
    // Does not hand over ownership: the pointer stays valid while the list or another owner keeps
    // the banner.
    FakeBanner* LastBanner() const { return banners.empty() ? nullptr : banners.back().get(); }
    // Answers the oldest app-open load: filled (returns the ad) or failed (returns null).
    std::shared_ptr<FakeAppOpen> AnswerAppOpen(bool fill) {
        if (appOpenLoads.empty()) return nullptr;
        auto done = std::move(appOpenLoads.front());
        // Removed before the callback runs, so a callback that starts another load puts it behind
        // the remaining ones and cannot be answered twice.
        appOpenLoads.erase(appOpenLoads.begin());
        std::shared_ptr<FakeAppOpen> ad = fill ? std::make_shared<FakeAppOpen>() : nullptr;
        if (done) done(ad, fill ? "" : "No fill");
        return ad;
    }
    std::shared_ptr<FakeNative> AnswerNative(bool fill) {
        if (nativeLoads.empty()) return nullptr;
        // The pair is moved into a local object first, so both callbacks survive the erase below.
        auto [loaded, failed] = std::move(nativeLoads.front());
        nativeLoads.erase(nativeLoads.begin());
        if (!fill) {
            if (failed) failed("No fill");
            return nullptr;
        }
        auto ad = std::make_shared<FakeNative>();
        // Numbered by successful fills only: fill, failure, fill gives "Fake native 1" and "Fake
        // native 2".
        ad->headline = "Fake native " + std::to_string(++natives);
        if (loaded) loaded(ad);
        return ad;
    }

    bool pauseOnBackground = false;
    bool eventsOnMainThread = false;
    bool needsInternet = true;
    int initializes = 0;
    int natives = 0;
    std::vector<std::string> testDeviceIds;
    std::vector<std::function<void()>> initDone;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::string> appOpenUnits, nativeUnits;
    std::vector<std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)>> appOpenLoads;
    std::vector<std::pair<std::function<void(std::shared_ptr<NativeAd>)>, std::function<void(const std::string&)>>>
        nativeLoads;
};

}  // namespace platform
