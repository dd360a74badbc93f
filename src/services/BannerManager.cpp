/*
 * Loads a banner from the second ad network and turns to the Ads facade when that fails.
 * RequestBanner runs LoadSequence as a coroutine, which calls LoadBanner and waits for a callback
 * to fill a shared Answer. The outcome lands in isLoadedBannerAdmob, which Show and IsReady
 * consult. The static bannerId is shared with Analytic, which may overwrite it after a fetch; it
 * is read at the start of a load, so a new id takes effect with the next request.
 */
#include "services/BannerManager.h"

#include <cstdio>
#include <random>

#include "engine/content/Reflection.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "services/TrackRevenueUtils.h"

std::string BannerManager::bannerId;

namespace {
const bool registeredReset = [] {
    // Emptied so that the next Init chooses from its settings again; a leftover id would pass for
    // a remote one and be kept.
    engine::StaticResets::Register([] { BannerManager::bannerId.clear(); });
    return true;
}();
}  // namespace

std::string NewGuid() {
    // One generator per thread, seeded on first use, so calls from different threads share no
    // state and need no lock.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const uint64_t a = rng(), b = rng();
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        // Splits the two 64-bit draws into sixteen bytes, lowest byte first: i = 2 shifts by 16
        // and fills bytes 2 and 10.
        bytes[i] = static_cast<unsigned char>(a >> (8 * i));
        bytes[8 + i] = static_cast<unsigned char>(b >> (8 * i));
    }
    // Keeps the low four bits and sets the high four: 0xAB becomes 0x4B, so the third group starts
    // with 4.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so the fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating null make 37.
    char out[37];
    std::snprintf(out, sizeof out, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return out;
}

void BannerManager::Reflect(engine::TypeBuilder<BannerManager>& t) {
    t.Field("androidId", &BannerManager::androidId)
        .Field("usingTestID", &BannerManager::usingTestID)
        .Field("TestID", &BannerManager::TestID)
        .Field("adPosition", &BannerManager::adPosition)
        .Field("useCollapse", &BannerManager::useCollapse)
        .Field("hideOnLoaded", &BannerManager::hideOnLoaded)
        .Field("testDevices", &BannerManager::testDevices);
}

void BannerManager::Init() {
    LazySingleton<BannerManager>::Init();
    if (androidId.empty() && engine::Resources::Exists("BannerManager")) {
        engine::ReadContext ctx;
        ctx.file = engine::Resources::FilePath("BannerManager");
        const engine::TypeInfo& info = engine::TypeRegistry::Get("BannerManager");
        info.ReadFields(info.fromObject(this), engine::Resources::ReadJson("BannerManager"), ctx);
    }
    // Chosen here rather than in Start, so a request in the same frame already has an id.
    if (bannerId.empty()) bannerId = usingTestID ? TestID : androidId;
}

void BannerManager::Start() {
    // Fills an empty id only, so a remote id that arrived since Init is kept.
    if (bannerId.empty()) bannerId = usingTestID ? TestID : androidId;
}

void BannerManager::OnEnable() {
    // The remote id needs no handler: the analytics facade writes bannerId itself.
    fetchedToken_ = Analytic::OnDataFetched.Add([] {});
}

// Pairs with the Add in OnEnable, so switching the component on and off does not pile up handlers.
void BannerManager::OnDisable() {
    Analytic::OnDataFetched.Remove(fetchedToken_);
}

void BannerManager::OnDestroy() {
    if (_bannerView) _bannerView->Destroy();
    _bannerView.reset();
}

BannerManager* BannerManager::Existing() {
    // The cached instance counts only while it is alive. Otherwise the current world is searched,
    // and without a world the result is null.
    if (instance && instance->IsAlive()) return instance.get();
    engine::World* w = engine::World::Current();
    return w ? w->FindObjectOfType<BannerManager>() : nullptr;
}

void BannerManager::RequestBanner() {
    if (!Ads::ActiveAds) return;
    if (!testDevices.empty()) platform::Platform::SecondAdNetwork().SetTestDeviceIds(testDevices);
    // An older sequence still waiting could otherwise overwrite isLoadedBannerAdmob, or request
    // the fallback, after the new load has begun.
    StopCoroutine(initRoutine);
    initRoutine = StartCoroutine(LoadSequence());
}

engine::Routine BannerManager::LoadSequence() {
    // Shared with the callbacks: a later request stops this routine while they may still come.
    struct Answer {
        // came is kept apart from loaded because a failed load must end the wait too.
        bool came = false, loaded = false;
    };
    auto banner = std::make_shared<Answer>();
    // Cleared before the load starts, so Show leaves the new view alone until its answer is in.
    isLoadedBannerAdmob = false;
    LoadBanner(bannerId, [banner](bool ok) {
        banner->came = true;
        banner->loaded = ok;
    });
    auto bannerCame = engine::WaitUntil([banner] { return banner->came; });
    co_await bannerCame;
    isLoadedBannerAdmob = banner->loaded;
    // The flag stays true for a view hidden here, so a later Show can still bring it up.
    if (banner->loaded && hideOnLoaded && _bannerView) _bannerView->Hide();
    if (banner->loaded) {
        // An earlier request may have fallen back to the mediation banner, which must not stay up
        // beside this one.
        Ads::Instance()->HideBanner();
        co_return;
    }
    // Never answers when ads were removed meanwhile; nothing else waits on this routine.
    auto fallback = std::make_shared<Answer>();
    Ads::Instance()->RequestBanner([fallback](bool ok) {
        fallback->came = true;
        fallback->loaded = ok;
    });
    auto fallbackCame = engine::WaitUntil([fallback] { return fallback->came; });
    co_await fallbackCame;
}

void BannerManager::LoadBanner(const std::string& id, std::function<void(bool)> complete) {
    engine::Debug::Log("Creating banner view: " + id);
    if (_bannerView) {
        _bannerView->Destroy();
        _bannerView.reset();
    }
    auto& network = platform::Platform::SecondAdNetwork();
    const platform::AdSize size = network.AnchoredAdaptiveBannerSize();
    engine::Debug::Log("load banner id: " + id);
    _bannerView = network.CreateBannerView(id, size, adPosition);

    platform::AdRequest request;
    if (useCollapse) {
        engine::Debug::Log("banner useCollapse");
        // The default position gives "bottom"; a position other than the two edges gives an empty
        // value.
        request.Extras["collapsible"] = adPosition == platform::AdPosition::Top      ? "top"
                                        : adPosition == platform::AdPosition::Bottom ? "bottom"
                                                                                     : "";
        const std::string requestId = NewGuid();
        request.Extras["collapsible_request_id"] = requestId;
        requestIds_.push_back(requestId);
        engine::Debug::Log("banner collapsible_request_id: " + requestId);
    }
    _bannerView->LoadAd(request);

    // The view owns this handler, so a shared pointer captured in it would form a cycle and keep
    // the view alive.
    std::weak_ptr<platform::BannerView> weak = _bannerView;
    _bannerView->OnBannerAdLoaded = [weak, complete] {
        if (auto v = weak.lock()) engine::Debug::Log("Banner view loaded an ad with response : " + v->ResponseInfo());
        if (complete) complete(true);
    };
    _bannerView->OnBannerAdLoadFailed = [complete](const std::string& error) {
        engine::Debug::LogError("Banner view failed to load an ad with error : " + error);
        if (complete) complete(false);
    };
    // Captures nothing of the manager, so revenue can be reported whether or not the manager still
    // exists.
    _bannerView->OnAdPaid = [](const platform::AdValue& value) {
        TrackRevenueUtils::SendAdmodValueToFirebase(value);
        TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer(value, "banner_admob");
    };
}

void BannerManager::Show() {
    engine::Debug::Log(std::string("Show Banner: ") + (isLoadedBannerAdmob ? "True" : "False"));
    // After a fallback the flag is false, so the call only logs and does not touch the mediation
    // banner.
    if (_bannerView && isLoadedBannerAdmob) _bannerView->Show();
}

void BannerManager::HideBanner() {
    // Both banners are told to hide, because no check is made here of which one is on screen.
    if (_bannerView) _bannerView->Hide();
    Ads::Instance()->HideBanner();
}

ENGINE_REGISTER_TYPE(BannerManager)
