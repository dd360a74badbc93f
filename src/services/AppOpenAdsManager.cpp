/*
 * Loads, shows and replaces a single app-open ad held in appOpenAd. Init fills the settings, Start
 * picks the ad unit and initializes the network, and the network's answer triggers the first load.
 * LoadAppOpenAd stores the arriving ad with its expiry time, and Hook connects its events; closing
 * the ad loads the next one, so the cycle goes on without outside calls. The callbacks that use
 * the manager hold a Ref and test it first, because they may come after it is destroyed.
 */
#include "services/AppOpenAdsManager.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "services/TrackRevenueUtils.h"

void AppOpenAdsManager::Reflect(engine::TypeBuilder<AppOpenAdsManager>& t) {
    t.Field("usingTestAds", &AppOpenAdsManager::usingTestAds)
        .Field("androidAdUnit", &AppOpenAdsManager::androidAdUnit)
        .Field("iosAdUnit", &AppOpenAdsManager::iosAdUnit);
}

void AppOpenAdsManager::Init() {
    LazySingleton<AppOpenAdsManager>::Init();
    // An ad unit that is already set keeps the file from being read over the existing settings.
    if (androidAdUnit.empty() && engine::Resources::Exists("AppOpenAdsManager")) {
        engine::ReadContext ctx;
        ctx.file = engine::Resources::FilePath("AppOpenAdsManager");
        const engine::TypeInfo& info = engine::TypeRegistry::Get("AppOpenAdsManager");
        info.ReadFields(info.fromObject(this), engine::Resources::ReadJson("AppOpenAdsManager"), ctx);
    }
}

void AppOpenAdsManager::Start() {
    adUnit = usingTestAds ? TestAdUnit : androidAdUnit;
    engine::Ref<AppOpenAdsManager> self(this);
    platform::Platform::SecondAdNetwork().Initialize([self] {
        if (self) self->LoadAppOpenAd();
    });
}

void AppOpenAdsManager::OnDestroy() {
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
}

bool AppOpenAdsManager::IsAdAvailable() const {
    // An ad loaded at 10:00 is available until just before 14:00; at 14:00 exactly the strict
    // comparison already fails.
    return appOpenAd && appOpenAd->CanShowAd() && Clock::now() < _expireTime;
}

void AppOpenAdsManager::LoadAppOpenAd() {
    // The old ad goes before the new one is requested, so IsAdAvailable is false while loading and
    // stays false if the load fails.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    engine::Debug::Log("Loading the app open ad.");
    engine::Ref<AppOpenAdsManager> self(this);
    platform::Platform::SecondAdNetwork().LoadAppOpenAd(
        adUnit, platform::AdRequest{}, [self](std::shared_ptr<platform::AppOpenAd> ad, const std::string& error) {
            if (!self) {
                // The manager is gone and will not take the ad over, so it is destroyed here.
                if (ad) ad->Destroy();
                return;
            }
            if (!ad || !error.empty()) {
                engine::Debug::LogError("app open ad failed to load an ad with error : " + error);
                return;
            }
            engine::Debug::Log("App open ad loaded with response : " + ad->ResponseInfo());
            // The lifetime counts from the ad's arrival, not from the request.
            self->_expireTime = Clock::now() + Lifetime;
            self->appOpenAd = ad;
            self->Hook(*ad);
        });
}

void AppOpenAdsManager::Hook(platform::AppOpenAd& ad) {
    engine::Ref<AppOpenAdsManager> self(this);
    ad.OnAdPaid = [self](const platform::AdValue& v) {
        engine::Debug::Log("App open ad paid " + std::to_string(v.Value) + " " + v.CurrencyCode + ".");
        if (self) self->TrackAdRevenue(v);
    };
    ad.OnAdImpressionRecorded = [] { engine::Debug::Log("App open ad recorded an impression."); };
    ad.OnAdClicked = [] { engine::Debug::Log("App open ad was clicked."); };
    ad.OnAdFullScreenContentOpened = [] { engine::Debug::Log("App open ad full screen content opened."); };
    ad.OnAdFullScreenContentClosed = [self] {
        if (self) self->LoadAppOpenAd();
        engine::Debug::Log("App open ad full screen content closed.");
    };
    ad.OnAdFullScreenContentFailed = [self](const std::string& error) {
        engine::Debug::LogError("App open ad failed to open full screen content with error : " + error);
        if (!self) return;
        // Only the first failure of a run reloads.
        if (self->failNumber <= 0) self->LoadAppOpenAd();
        ++self->failNumber;
    };
}

void AppOpenAdsManager::ShowAppOpenAd() {
    if (!appOpenAd || !appOpenAd->CanShowAd()) {
        engine::Debug::LogError("App open ad is not ready yet.");
        return;
    }
    engine::Debug::Log("Showing app open ad.");
    appOpenAd->Show();
}

void AppOpenAdsManager::OnAppStateChanged(bool foreground) {
    // IsAdAvailable adds the age limit that ShowAppOpenAd lacks, so an expired ad is passed over
    // here without an error in the log.
    if (foreground && IsAdAvailable()) ShowAppOpenAd();
}

void AppOpenAdsManager::TrackAdRevenue(const platform::AdValue& adValue) {
    TrackRevenueUtils::SendAdmodValueToFirebase(adValue);
    // The label tells this revenue apart from the banner's, which BannerManager sends through the
    // same function as "banner_admob".
    TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer(adValue, "openads_admob");
}

ENGINE_REGISTER_TYPE(AppOpenAdsManager)
