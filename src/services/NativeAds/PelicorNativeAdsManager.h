#pragma once
// The native-ads module: one object kept across scene loads with a cache of loaded native ads
// (refilled when it runs empty, stale entries dropped) and a real-time loader with a time-out.
// Views ask RequestNativeAdsByUnit for an ad and hand it back when they go.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "services/NativeAds/NativeAdsInfo.h"

// The settings asset (assets/PelicorNativeAdsSettings.json).
class PelicorNativeAdsSettings : public engine::ScriptableObject {
    ENGINE_ASSET(PelicorNativeAdsSettings)
public:
    bool isTest = false;
    std::string nativeAdsID;
    bool activeRequestRealTime = false;
    float requestTimeOut = 3;  // seconds; -1 for none
    int timeRequestAdsAddToCacheWhenEmpty = 20;  // seconds between empty-cache checks
    static void Reflect(engine::TypeBuilder<PelicorNativeAdsSettings>& t);
};

class PelicorNativeAdsManager;

class NativeAdsLoader_Cache : public engine::Component {
    ENGINE_COMPONENT(NativeAdsLoader_Cache)
public:
    engine::Ref<PelicorNativeAdsManager> pelicorNativeAdsManager;
    std::vector<NativeAdsInfoPtr> lstNativeAdInfo;  // oldest first
    NativeAdsSlowUpdate slowUpdate_CheckAdsOutOfDate, slowUpdate_CheckEmptyAndRequestAdsAddToCache;
    bool requesting = false;
    int timeCheckAdsOutOfDate = 30;  // seconds of real time between stale checks
    int nativeAdsID = 0;             // next running number

    void Init(PelicorNativeAdsManager* manager);
    void RequestAdsAddToCache() { RequestNativeAd(); }
    void RequestNativeAd();
    // The newest entry, taken out of the cache (null when empty); an emptied cache reloads.
    NativeAdsInfoPtr GetNativeAdsByUnit();
    void AddNativeAdsToCache(std::shared_ptr<platform::NativeAd> nativeAd);
    void AddNativeAdsToCache(NativeAdsInfoPtr info);
    // Destroys entries, not on screen, whose age's days are above 0, hours above 1 or minutes
    // above 30.
    void CheckAndRemoveCacheOutOfDate();
    void CheckAndRemoveCacheIfNull();
    void OnCheckAdsEmptyAndRequestAds();
    // The out-of-date rule on its own.
    static bool IsOutOfDate(NativeAdsInfo::Clock::duration age);

    void Update() override;
};

class NativeAdsLoader_Realtime : public engine::Component {
    ENGINE_COMPONENT(NativeAdsLoader_Realtime)
public:
    ENGINE_NESTED_ENUM(NativeAdsLoaderState, Loaded = 0, Failed = 1, RequestTimeOut = 2)
    using CallbackType = std::function<void(NativeAdsLoaderState, std::shared_ptr<platform::NativeAd>)>;

    engine::Ref<PelicorNativeAdsManager> pelicorNativeAdsManager;
    CallbackType Callback;
    NativeAdsSlowUpdate slowUpdate_RequestTimeOut;  // game time
    bool requesting = false;

    void Init(PelicorNativeAdsManager* manager);
    // Replaces the callback even while a request runs; arms the time-out when asked.
    void RequestNativeAd(CallbackType callback, bool useTimeOut);
    void SetCallBack(NativeAdsLoaderState state, std::shared_ptr<platform::NativeAd> nativeAd);
    void OnRequestTimeOut();

    void Update() override;
};

class PelicorNativeAdsManager : public engine::Component {
    ENGINE_COMPONENT(PelicorNativeAdsManager)
public:
    static engine::Ref<PelicorNativeAdsManager> Instance;

    engine::Ref<NativeAdsLoader_Cache> nativeAdsLoader_Cache;
    engine::Ref<NativeAdsLoader_Realtime> nativeAdsLoader_RealTime;
    std::shared_ptr<PelicorNativeAdsSettings> PelicorNativeAdsSetting;
    std::string nativeAdsTestID = "local-second-native-test";

    // The module's object with its two loaders, made once per run.
    static PelicorNativeAdsManager* Create();

    bool IsTest() const { return PelicorNativeAdsSetting && PelicorNativeAdsSetting->isTest; }
    // The unit to load: the test unit in test mode, else the settings' id, trimmed.
    std::string UnitId() const;
    void RequestNativeAdsByUnit(std::function<void(NativeAdsInfoPtr)> OnComplete);
    // A fresh entry goes back to the cache; an old one is destroyed.
    void CheckAddToCacheOrDestroyOldNativeAds(NativeAdsInfoPtr info);
    void Log(const std::string& content) const;
    void LogError(const std::string& content) const;
    void LogWarning(const std::string& content) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
