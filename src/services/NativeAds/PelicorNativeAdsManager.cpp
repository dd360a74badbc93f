/*
 * Supplies native ads to the views from a small cache backed by live requests. The manager loads
 * the settings, initialises both loaders with them and, once the ad network is ready, starts
 * filling the cache. A view's request is answered from the cache or by a live load, depending on
 * the settings; live ads also pass through the cache, which gives them their number and load time.
 * Two countdowns in the cache drop aged ads and refill an empty list. Ads that views give back
 * return to the cache unless they are used up.
 */
#include "services/NativeAds/PelicorNativeAdsManager.h"

#include <algorithm>
#include <cctype>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "platform/Platform.h"

engine::Ref<PelicorNativeAdsManager> PelicorNativeAdsManager::Instance;

namespace {
// The constant exists only so that its initialiser runs at program start and registers the reset
// of the static instance.
const bool registeredReset = [] {
    engine::StaticResets::Register([] { PelicorNativeAdsManager::Instance.reset(); });
    return true;
}();

// For " ab " b points at index 1 and e at index 3, giving "ab". For a string of spaces b is the
// end and e the beginning, so the b < e test returns an empty string. The unsigned char parameters
// matter because isspace is undefined for negative values.
std::string Trim(const std::string& s) {
    auto b = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    auto e = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return b < e ? std::string(b, e) : std::string();
}
}  // namespace

void PelicorNativeAdsSettings::Reflect(engine::TypeBuilder<PelicorNativeAdsSettings>& t) {
    t.Field("isTest", &PelicorNativeAdsSettings::isTest)
        .Field("nativeAdsID", &PelicorNativeAdsSettings::nativeAdsID)
        .Field("activeRequestRealTime", &PelicorNativeAdsSettings::activeRequestRealTime)
        .Field("requestTimeOut", &PelicorNativeAdsSettings::requestTimeOut)
        .Field("timeRequestAdsAddToCacheWhenEmpty", &PelicorNativeAdsSettings::timeRequestAdsAddToCacheWhenEmpty);
}

// ---------------------------------------------------------------------------- cache
void NativeAdsLoader_Cache::Init(PelicorNativeAdsManager* manager) {
    // Reads the refill interval from the manager's settings, so those must be loaded first;
    // without them it is 20 seconds. Both countdowns use real time and start armed, and each
    // callback arms its own again when it finishes.
    pelicorNativeAdsManager = manager;
    lstNativeAdInfo.clear();
    slowUpdate_CheckAdsOutOfDate.maxTime = static_cast<float>(timeCheckAdsOutOfDate);
    slowUpdate_CheckAdsOutOfDate.unscaledTime = true;
    slowUpdate_CheckAdsOutOfDate.onComplete = [this] { CheckAndRemoveCacheOutOfDate(); };
    slowUpdate_CheckAdsOutOfDate.ResetTime();
    const auto* settings = manager ? manager->PelicorNativeAdsSetting.get() : nullptr;
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.maxTime =
        static_cast<float>(settings ? settings->timeRequestAdsAddToCacheWhenEmpty : 20);
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.unscaledTime = true;
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.onComplete = [this] { OnCheckAdsEmptyAndRequestAds(); };
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.ResetTime();
}

void NativeAdsLoader_Cache::Update() {
    const float dt = engine::Time::deltaTime(), real = engine::Time::unscaledDeltaTime();
    slowUpdate_CheckAdsOutOfDate.Update(dt, real);
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.Update(dt, real);
}

void NativeAdsLoader_Cache::RequestNativeAd() {
    PelicorNativeAdsManager* m = pelicorNativeAdsManager.get();
    if (!m) return;
    // One load at a time: the flag is cleared by either answer, and until then further calls only
    // log.
    if (requesting) {
        m->Log("Requesting");
        return;
    }
    m->Log("Load Ads Cache");
    requesting = true;
    engine::Ref<NativeAdsLoader_Cache> self(this);
    platform::Platform::SecondAdNetwork().LoadNativeAd(
        m->UnitId(),
        [self](std::shared_ptr<platform::NativeAd> ad) {
            // The cache went away during the load, so nobody else will own this ad and it is
            // destroyed here.
            if (!self) {
                if (ad) ad->Destroy();
                return;
            }
            self->AddNativeAdsToCache(std::move(ad));
            self->requesting = false;
            if (auto* m = self->pelicorNativeAdsManager.get()) m->Log("Native Ads Cache: Loaded");
        },
        [self](const std::string&) {
            if (!self) return;
            // A failure is not retried at once; the refill countdown makes the next attempt if the
            // list is still empty.
            self->requesting = false;
            if (auto* m = self->pelicorNativeAdsManager.get()) m->Log("Native Ads Cache: Failed");
        });
}

// Wraps a fresh ad with the next running number and the current time, from which its age is later
// measured, and puts it at the back, where the next request takes it.
void NativeAdsLoader_Cache::AddNativeAdsToCache(std::shared_ptr<platform::NativeAd> nativeAd) {
    auto info = std::make_shared<NativeAdsInfo>();
    info->nativeAdsID = nativeAdsID++;
    info->nativeAd = std::move(nativeAd);
    info->dateTime = NativeAdsInfo::Clock::now();
    lstNativeAdInfo.push_back(std::move(info));
}

// An ad given back keeps its number and load time, so its age runs on from the original load. It
// goes to the back and is handed out next, even if others loaded later.
void NativeAdsLoader_Cache::AddNativeAdsToCache(NativeAdsInfoPtr info) {
    if (info) lstNativeAdInfo.push_back(std::move(info));
}

void NativeAdsLoader_Cache::CheckAndRemoveCacheIfNull() {
    // Runs from the back so that an erase only shifts entries already visited. Testing before
    // decrementing also copes with an empty list, where an unsigned index would otherwise wrap.
    for (size_t i = lstNativeAdInfo.size(); i-- > 0;) {
        const auto& e = lstNativeAdInfo[i];
        if (!e || !e->nativeAd || e->nativeAd->IsDestroyed()) lstNativeAdInfo.erase(lstNativeAdInfo.begin() + i);
    }
}

// Takes from the back and removes the entry, so two views cannot be given the same one. With ids 4
// and 5 cached, the first call returns 5 and the second returns 4, which empties the list and
// starts a refill. An empty cache returns null without starting a load here.
NativeAdsInfoPtr NativeAdsLoader_Cache::GetNativeAdsByUnit() {
    CheckAndRemoveCacheIfNull();
    if (lstNativeAdInfo.empty()) return nullptr;
    NativeAdsInfoPtr newest = lstNativeAdInfo.back();
    lstNativeAdInfo.pop_back();
    if (auto* m = pelicorNativeAdsManager.get())
        m->Log("Get: id=" + std::to_string(newest->nativeAdsID) + " _ Count=" + std::to_string(lstNativeAdInfo.size()));
    OnCheckAdsEmptyAndRequestAds();
    return newest;
}

void NativeAdsLoader_Cache::OnCheckAdsEmptyAndRequestAds() {
    if (lstNativeAdInfo.empty()) RequestNativeAd();
    // Armed again whether or not a load was started, since the countdown stops after firing.
    // Taking an ad also restarts it from the full interval.
    slowUpdate_CheckEmptyAndRequestAdsAddToCache.ResetTime();
}

bool NativeAdsLoader_Cache::IsOutOfDate(NativeAdsInfo::Clock::duration age) {
    using namespace std::chrono;
    // By the age's components, not its total: 1 h 10 min stays, 45 min and 1 h 31 min go.
    const auto days = duration_cast<hours>(age).count() / 24;
    const auto hoursPart = duration_cast<hours>(age).count() % 24;
    const auto minutesPart = duration_cast<minutes>(age).count() % 60;
    // Durations are truncated, so 30 min 59 s counts as 30 and stays, while 2 h 5 min goes by its
    // hours. A negative age, after the system clock was set back, meets none of the conditions and
    // stays.
    return days > 0 || hoursPart > 1 || minutesPart > 30;
}

void NativeAdsLoader_Cache::CheckAndRemoveCacheOutOfDate() {
    const auto now = NativeAdsInfo::Clock::now();
    for (size_t i = lstNativeAdInfo.size(); i-- > 0;) {
        NativeAdsInfoPtr e = lstNativeAdInfo[i];
        // An ad still on screen is kept whatever its age, since destroying it would pull it from
        // under its view.
        if (!e || !IsOutOfDate(now - e->dateTime) || e->showing) continue;
        e->DestroyNativeAds();
        lstNativeAdInfo.erase(lstNativeAdInfo.begin() + i);
    }
    // The countdown fires once per arming, so without this the age check would run a single time.
    slowUpdate_CheckAdsOutOfDate.ResetTime();
}

// ---------------------------------------------------------------------------- real time
void NativeAdsLoader_Realtime::Init(PelicorNativeAdsManager* manager) {
    pelicorNativeAdsManager = manager;
    const auto* settings = manager ? manager->PelicorNativeAdsSetting.get() : nullptr;
    slowUpdate_RequestTimeOut.maxTime = settings ? settings->requestTimeOut : 3;
    // The time-out runs on game time, unlike the cache's countdowns, and stays off until a request
    // arms it.
    slowUpdate_RequestTimeOut.unscaledTime = false;
    slowUpdate_RequestTimeOut.onComplete = [this] { OnRequestTimeOut(); };
    slowUpdate_RequestTimeOut.Cancel();
}

void NativeAdsLoader_Realtime::Update() {
    slowUpdate_RequestTimeOut.Update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void NativeAdsLoader_Realtime::RequestNativeAd(CallbackType callback, bool useTimeOut) {
    // Replaced even when a load is already in flight, so the pending answer goes to the latest
    // caller.
    Callback = std::move(callback);
    PelicorNativeAdsManager* m = pelicorNativeAdsManager.get();
    if (!m) return;
    if (requesting) {
        m->Log("Requesting");
        return;
    }
    requesting = true;
    m->Log("Load Ads Realtime");
    if (useTimeOut) slowUpdate_RequestTimeOut.ResetTime();
    engine::Ref<NativeAdsLoader_Realtime> self(this);
    platform::Platform::SecondAdNetwork().LoadNativeAd(
        m->UnitId(),
        [self](std::shared_ptr<platform::NativeAd> ad) {
            if (!self) {
                if (ad) ad->Destroy();
                return;
            }
            // Cleared before the callback runs, so that the callback can start another live
            // request.
            self->requesting = false;
            self->SetCallBack(NativeAdsLoaderState::Loaded, std::move(ad));
            if (auto* m = self->pelicorNativeAdsManager.get()) m->Log("Native Ads RealTime: Loaded");
        },
        [self](const std::string&) {
            if (!self) return;
            self->requesting = false;
            self->SetCallBack(NativeAdsLoaderState::Failed, nullptr);
            if (auto* m = self->pelicorNativeAdsManager.get()) m->Log("Native Ads RealTime: Failed");
        });
}

void NativeAdsLoader_Realtime::SetCallBack(NativeAdsLoaderState state, std::shared_ptr<platform::NativeAd> nativeAd) {
    // An answer ends the wait: a time-out after it would report a request that did not time out.
    if (state != NativeAdsLoaderState::RequestTimeOut) slowUpdate_RequestTimeOut.Cancel();
    if (Callback) Callback(state, std::move(nativeAd));
}

// Does not end the load: requesting stays set, and an ad that arrives later still reaches the
// callback, which can therefore run twice for one request.
void NativeAdsLoader_Realtime::OnRequestTimeOut() {
    SetCallBack(NativeAdsLoaderState::RequestTimeOut, nullptr);
}

// ---------------------------------------------------------------------------- manager
PelicorNativeAdsManager* PelicorNativeAdsManager::Create() {
    if (Instance) return Instance.get();
    engine::GameObject* go = engine::World::Get().CreateGameObject("PelicorNativeAdsManager");
    // Both loaders go on before the manager, whose Awake looks for them on the same object.
    go->AddComponent<NativeAdsLoader_Cache>();
    go->AddComponent<NativeAdsLoader_Realtime>();
    return go->AddComponent<PelicorNativeAdsManager>();
}

void PelicorNativeAdsManager::Awake() {
    // A second manager destroys its own object and returns before touching the instance or the
    // loaders.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // Loaded before the loaders are initialised, because both read their times from it. If the
    // asset is missing, the error is logged and the loaders run on their defaults.
    PelicorNativeAdsSetting = engine::Resources::Load<PelicorNativeAdsSettings>("PelicorNativeAdsSettings");
    if (!PelicorNativeAdsSetting)
        engine::Debug::LogError("Cant find Assets PelicorNativeAdsSetting in Resources/PelicorNativeAdsSetting");
    nativeAdsLoader_Cache = GetComponent<NativeAdsLoader_Cache>();
    nativeAdsLoader_RealTime = GetComponent<NativeAdsLoader_Realtime>();
    if (!nativeAdsLoader_Cache) nativeAdsLoader_Cache = gameObject()->AddComponent<NativeAdsLoader_Cache>();
    if (!nativeAdsLoader_RealTime) nativeAdsLoader_RealTime = gameObject()->AddComponent<NativeAdsLoader_Realtime>();
    nativeAdsLoader_Cache->Init(this);
    nativeAdsLoader_RealTime->Init(this);
}

void PelicorNativeAdsManager::Start() {
    engine::Ref<PelicorNativeAdsManager> self(this);
    // The first fill waits for the network's callback, by which time the manager may be gone,
    // hence the checked reference.
    platform::Platform::SecondAdNetwork().Initialize([self] {
        if (self && self->nativeAdsLoader_Cache) self->nativeAdsLoader_Cache->RequestAdsAddToCache();
    });
}

void PelicorNativeAdsManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the manager still in use.
    if (Instance.get() == this) Instance.reset();
}

// Test mode takes precedence over the configured id. That id is trimmed, so stray spaces in the
// asset do no harm, and is empty without settings.
std::string PelicorNativeAdsManager::UnitId() const {
    if (IsTest()) return nativeAdsTestID;
    return PelicorNativeAdsSetting ? Trim(PelicorNativeAdsSetting->nativeAdsID) : std::string();
}

// With real-time requests on, a live load is tried first and the cache is the fallback; otherwise
// the cache is first and a live load covers an empty one. OnComplete runs only with an ad, so a
// caller hears nothing of a failure, and on a cache hit it runs before this method returns.
void PelicorNativeAdsManager::RequestNativeAdsByUnit(std::function<void(NativeAdsInfoPtr)> OnComplete) {
    NativeAdsLoader_Cache* cache = nativeAdsLoader_Cache.get();
    NativeAdsLoader_Realtime* realtime = nativeAdsLoader_RealTime.get();
    if (!cache || !realtime) return;
    engine::Ref<NativeAdsLoader_Cache> cacheRef(cache);
    using State = NativeAdsLoader_Realtime::NativeAdsLoaderState;
    const auto* settings = PelicorNativeAdsSetting.get();
    if (settings && settings->activeRequestRealTime) {
        realtime->RequestNativeAd(
            [cacheRef, OnComplete](State, std::shared_ptr<platform::NativeAd> ad) {
                if (!cacheRef) return;
                if (ad) cacheRef->AddNativeAdsToCache(std::move(ad));
                // A fresh ad was just put at the back, so it is the one taken. After a failure or
                // time-out the same call falls back to an ad cached earlier.
                if (NativeAdsInfoPtr info = cacheRef->GetNativeAdsByUnit(); info && OnComplete) OnComplete(info);
            },
            settings->requestTimeOut != -1);
        return;
    }
    if (NativeAdsInfoPtr info = cache->GetNativeAdsByUnit()) {
        if (OnComplete) OnComplete(info);
        return;
    }
    engine::Ref<PelicorNativeAdsManager> self(this);
    realtime->RequestNativeAd(
        [cacheRef, self, OnComplete](State state, std::shared_ptr<platform::NativeAd> ad) {
            if (!cacheRef) return;
            if (!ad) {
                if (self) self->Log(std::string("Callback:") + std::string(engine::EnumName(state)));
                return;
            }
            cacheRef->AddNativeAdsToCache(std::move(ad));
            // Taking the new ad usually leaves the list empty again, which starts a background
            // load for the next view.
            if (NativeAdsInfoPtr info = cacheRef->GetNativeAdsByUnit(); info && OnComplete) OnComplete(info);
        },
        false);
}

// An unpaid ad filled into at most one view goes back for reuse. One that was paid for, or whose
// fill count has reached 2, is destroyed.
void PelicorNativeAdsManager::CheckAddToCacheOrDestroyOldNativeAds(NativeAdsInfoPtr info) {
    if (!info) return;
    if (!info->Old()) {
        if (nativeAdsLoader_Cache) nativeAdsLoader_Cache->AddNativeAdsToCache(info);
        Log("Add To Cache");
    } else {
        info->DestroyNativeAds();
        Log("Destroy Old Native Ads");
    }
}

// Messages through these three helpers appear only in test mode; the missing-settings error in
// Awake goes to the engine log directly and shows in either mode.
void PelicorNativeAdsManager::Log(const std::string& content) const {
    if (IsTest()) engine::Debug::Log(content);
}
void PelicorNativeAdsManager::LogError(const std::string& content) const {
    if (IsTest()) engine::Debug::LogError(content);
}
void PelicorNativeAdsManager::LogWarning(const std::string& content) const {
    if (IsTest()) engine::Debug::LogWarning(content);
}

ENGINE_REGISTER_TYPE(PelicorNativeAdsSettings)
ENGINE_REGISTER_TYPE(PelicorNativeAdsManager)
ENGINE_REGISTER_TYPE(NativeAdsLoader_Cache)
ENGINE_REGISTER_TYPE(NativeAdsLoader_Realtime)
