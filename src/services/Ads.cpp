/*
 * Drives the mediation SDK and turns its callbacks into game state. Initialize starts the SDK; its
 * first ready event loads both full-screen ads and creates the MREC, while the banner waits for
 * RequestBanner. The show methods store a completion, the SDK callbacks only raise a flag for it,
 * and Update later consumes the flag and runs the completion on the game's own frame. Static
 * members hold state that outside code can read, and a registered reset puts them back to their
 * starting values.
 */
#include "services/Ads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/data/Profile.h"
#include "platform/Platform.h"
#include "services/BannerManager.h"
#include "services/TrackRevenueUtils.h"

using platform::AdFormat;

// ---------------------------------------------------------------------------- AdConfig
namespace {
// Hold and Release must name the same hold, so both kinds of full-screen ad share this constant.
constexpr const char* kAdTimeHold = "Ads.FullScreenAd";
// " id \n" becomes "id". In a string of white space only, `b` reaches the end and `e` the
// beginning, so the test fails and the result is empty. The unsigned char parameters matter
// because isspace is undefined for negative values.
std::string Trim(const std::string& s) {
    auto b = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    auto e = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return b < e ? std::string(b, e) : std::string();
}
}  // namespace

std::string AdConfig::GetBannerAdUnit() const {
    return Trim(bannerAdUnitId);
}
std::string AdConfig::GetIntersititalAdUnit() const {
    return Trim(intersititialAdUnitId);
}
std::string AdConfig::GetRewardAdUnitId() const {
    return Trim(rewardAdUnitID);
}
std::string AdConfig::GetMRectAdUnitId() const {
    return Trim(mrecAdUnitId);
}

void AdConfig::Reflect(engine::TypeBuilder<AdConfig>& t) {
    t.Field("bannerAdUnitId", &AdConfig::bannerAdUnitId)
        .Field("intersititialAdUnitId", &AdConfig::intersititialAdUnitId)
        .Field("rewardAdUnitID", &AdConfig::rewardAdUnitID)
        .Field("mrecAdUnitId", &AdConfig::mrecAdUnitId);
}

// ---------------------------------------------------------------------------- statics
GameSignal Ads::OnMRectLoaded;
float Ads::CappingTime = 45;
bool Ads::ActiveAds = true;
bool Ads::adsInitedComplete = false;
bool Ads::FirstMRectLoaded = false;
bool Ads::isFirstIntersititialCached = false;
bool Ads::isFirstRewardCached = false;
bool Ads::isFirstBannderCached = false;
GameSignal Ads::OnRemoveAds;

namespace {
// Runs during static initialisation and registers the starting values a second time. A static
// added above, or a changed default such as the 45 seconds, must be repeated here or a reset will
// leave a different state.
const bool registeredReset = [] {
    engine::StaticResets::Register([] {
        Ads::OnMRectLoaded.Clear();
        Ads::CappingTime = 45;
        Ads::ActiveAds = true;
        Ads::adsInitedComplete = false;
        Ads::FirstMRectLoaded = false;
        Ads::isFirstIntersititialCached = false;
        Ads::isFirstRewardCached = false;
        Ads::isFirstBannderCached = false;
        Ads::OnRemoveAds.Clear();
    });
    return true;
}();
}  // namespace

// ---------------------------------------------------------------------------- set-up
Ads::Ads() : showFullCountTime(std::numeric_limits<float>::infinity()) {}

void Ads::Reflect(engine::TypeBuilder<Ads>& t) {
    t.Field("APP_KEY", &Ads::APP_KEY)
        .Field("androidConfig", &Ads::androidConfig)
        .Field("iosConfig", &Ads::iosConfig);
}

const AdConfig& Ads::config() const {
#ifdef __ANDROID__
    return androidConfig;
#else
    return iosConfig;
#endif
}

platform::IAdMediation& Ads::Mediation() {
    return platform::Platform::AdMediation();
}

void Ads::UsePlatform(std::unique_ptr<platform::IAdMediation> mediation) {
    // The order matters: the listener leaves the old mediation before that is replaced, then joins
    // the new one. A disabled facade is not added here, since OnEnable does that when it is
    // switched on.
    Ads* live = instance && instance->IsAlive() ? instance.get() : nullptr;
    if (live)
        if (auto* old = platform::Platform::FindAdMediation()) old->RemoveListener(live);
    platform::Platform::SetAdMediation(std::move(mediation));
    if (live && live->isActiveAndEnabled()) Mediation().AddListener(live);
}

void Ads::Init() {
    LazySingleton<Ads>::Init();
    auto empty = [](const AdConfig& c) {
        return c.bannerAdUnitId.empty() && c.intersititialAdUnitId.empty() && c.rewardAdUnitID.empty() &&
               c.mrecAdUnitId.empty();
    };
    // Made in code rather than placed in a scene: the settings come from the asset.
    if (APP_KEY.empty() && empty(androidConfig) && empty(iosConfig) &&
        engine::Resources::Exists("AdConfig")) {
        engine::ReadContext ctx;
        ctx.file = engine::Resources::FilePath("AdConfig");
        const engine::TypeInfo& info = engine::TypeRegistry::Get("Ads");
        info.ReadFields(info.fromObject(this), engine::Resources::ReadJson("AdConfig"), ctx);
    }
}

void Ads::Start() {
    auto& second = platform::Platform::SecondAdNetwork();
    second.SetiOSAppPauseOnBackground(true);
    second.SetRaiseAdEventsOnMainThread(true);
    // Carries an earlier removal of ads, kept in the profile, into this run.
    ActiveAds = !Profile::Instance().IsRemoveAds();
}

void Ads::OnEnable() {
    Mediation().AddListener(this);
}

void Ads::OnDisable() {
    // Find may give null, so disabling also works when there is no mediation to leave.
    if (auto* m = platform::Platform::FindAdMediation()) m->RemoveListener(this);
}

void Ads::Initialize(bool isConsent) {
    engine::Debug::Log(std::string("Ads Initialize, consent: ") + (isConsent ? "true" : "false"));
    auto& m = Mediation();
    m.SetSdkKey(APP_KEY);
    m.InitializeSdk();
    // Marks that start-up was requested, not that it finished; adsInitedComplete records the SDK's
    // own report. The show and hide calls for interstitials and the banner test this flag.
    initedAds = true;
}

void Ads::OnSdkInitialized() {
    // A repeated ready event must not create a second MREC or issue the first loads again.
    if (!firstLoaded) {
        firstLoaded = true;
        LoadInterstitial();
        LoadRewardedAd();
        Mediation().CreateMRec(mrecAdUnitId(), platform::AdViewPosition::Centered);
    }
    adsInitedComplete = true;
}

// ---------------------------------------------------------------------------- loading
void Ads::LoadInterstitial() {
    Mediation().LoadInterstitial(intersititialAdUnitId());
}
void Ads::LoadRewardedAd() {
    Mediation().LoadRewardedAd(rewardAdUnitID());
}

void Ads::RetryLater(int attempt, void (Ads::*load)()) {
    // Failed attempt 1 waits 2 seconds, attempt 3 waits 8, and from attempt 6 on the wait stays at
    // 64.
    const float delay = std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
    engine::Tweens::DelayedCall(delay, [this, load] { (this->*load)(); }).SetTarget(this);
}

void Ads::OnAdLoaded(AdFormat f, const std::string&, const platform::AdInfo&) {
    switch (f) {
        case AdFormat::Interstitial:
            // A success starts the delays over, so the next failure waits 2 seconds again.
            retryAttempt = 0;
            isFirstIntersititialCached = true;
            break;
        case AdFormat::Rewarded:
            retryAttemptReward = 0;
            isFirstRewardCached = true;
            break;
        case AdFormat::Banner:
            isFirstBannderCached = true;
            // Ads may have been removed while the banner was loading, so the choice is made now
            // and not at the request. The callback stays stored and hears of later loads too.
            if (ActiveAds)
                ShowBanner();
            else
                HideBanner();
            if (bannerLoadCompleteCallback) bannerLoadCompleteCallback(true);
            break;
        case AdFormat::MRec:
            // Set before the signal, so a listener that reads the flag already sees it true.
            FirstMRectLoaded = true;
            OnMRectLoaded.Invoke();
            break;
    }
}

void Ads::OnAdLoadFailed(AdFormat f, const std::string&, const platform::AdError&) {
    switch (f) {
        case AdFormat::Interstitial:
            // Counted up before use, so the first failure waits 2 seconds and not 1. Only the two
            // full-screen formats retry here; a failed banner is just reported to its requester.
            RetryLater(++retryAttempt, &Ads::LoadInterstitial);
            break;
        case AdFormat::Rewarded:
            RetryLater(++retryAttemptReward, &Ads::LoadRewardedAd);
            break;
        case AdFormat::Banner:
            if (bannerLoadCompleteCallback) bannerLoadCompleteCallback(false);
            break;
        case AdFormat::MRec:
            break;
    }
}

// ---------------------------------------------------------------------------- full-screen ads
void Ads::OnAdDisplayed(AdFormat f, const std::string&, const platform::AdInfo&) {
    // A hold, not a scale: the game's own scale (a skill's slow motion) comes back as it was.
    if (f == AdFormat::Interstitial) {
        engine::Time::Hold(kAdTimeHold);
        isShowingIntersititial = true;
    } else if (f == AdFormat::Rewarded) {
        engine::Time::Hold(kAdTimeHold);
        isShowingReward = true;
    }
}

void Ads::OnAdDisplayFailed(AdFormat f, const std::string&, const platform::AdError&,
                            const platform::AdInfo&) {
    if (f == AdFormat::Interstitial)
        LoadInterstitial();
    else if (f == AdFormat::Rewarded)
        LoadRewardedAd();
}

void Ads::OnAdHidden(AdFormat f, const std::string&, const platform::AdInfo&) {
    if (f == AdFormat::Interstitial) {
        engine::Time::Release(kAdTimeHold);
        // The capping time counts from the close, not from the show. A rewarded video leaves this
        // clock alone, so watching one does not push back the next interstitial.
        showFullCountTime = 0;
        requestCallBackIntersititial = true;
        // Requested right at the close, so the next ad can load while the capping time runs.
        LoadInterstitial();
        isShowingIntersititial = false;
    } else if (f == AdFormat::Rewarded) {
        LoadRewardedAd();
        engine::Time::Release(kAdTimeHold);
        isShowingReward = false;
    }
}

void Ads::OnRewardReceived(const std::string&, const platform::AdReward&, const platform::AdInfo&) {
    // Only this event grants the reward; OnAdHidden does not, so closing a video without it pays
    // nothing.
    rewarded = true;
}

void Ads::OnAdRevenuePaid(AdFormat, const std::string&, const platform::AdInfo& info) {
    // The format is ignored, so banner and MREC impressions are reported just like full-screen
    // ones.
    TrackRevenueUtils::SendRevenueMAXToAppFlyers(&info);
    TrackRevenueUtils::SendRevenueMAXToFirebase(&info);
}

void Ads::ShowInterstitial(std::function<void()> complete, const std::string& /*placemancet*/) {
    if (initedAds && ActiveAds) {
        interstitialCompleteCallback = complete;
        // The first interstitial of a run always passes: the clock starts at infinity.
        if (!(showFullCountTime < CappingTime)) {
            auto& m = Mediation();
            if (m.IsInterstitialReady(intersititialAdUnitId())) {
                // Returning below leaves the completion to Update after the close; falling through
                // to the end would run it while the ad is still up.
                isShowingIntersititial = true;
                m.ShowInterstitial(intersititialAdUnitId());
                return;
            }
            // Nothing was ready: ask for an ad for a later call, then complete at once so the game
            // is not held up.
            LoadInterstitial();
        }
    }
    if (complete) complete();
}

bool Ads::IsReadyInter() const {
    return initedAds && Mediation().IsInterstitialReady(intersititialAdUnitId());
}

void Ads::ShowVideoReward(std::function<void()> complete, const std::string& placement) {
    rewardPlacement = placement;
    auto& m = Mediation();
    if (initedAds && m.IsSdkPresent()) {
        // Drops a reward not yet handed out, so an earlier video cannot pay the new callback.
        rewarded = false;
        rewardCompleteCallback = complete;
        if (m.IsRewardedAdReady(rewardAdUnitID())) {
            isShowingReward = true;
            m.ShowRewardedAd(rewardAdUnitID());
        }
        return;
    }
    if (complete) complete();
}

void Ads::Update() {
    // 1. A reported reward (the action stays stored).
    if (rewarded) {
        // Cleared before the call, so one report pays once.
        rewarded = false;
        if (rewardCompleteCallback) rewardCompleteCallback();
    }
    // 2. The capping clock runs on game time, so it stands still while an ad is shown.
    showFullCountTime += engine::Time::deltaTime();
    // 3. A closed interstitial's completion.
    if (interstitialCompleteCallback && requestCallBackIntersititial) {
        requestCallBackIntersititial = false;
        // Taken out before it runs, because the completion may itself call ShowInterstitial and
        // store a new one, which clearing afterwards would wipe. The explicit null is needed since
        // a moved-from std::function has an unspecified value.
        auto complete = std::move(interstitialCompleteCallback);
        interstitialCompleteCallback = nullptr;
        complete();
    }
}

// ---------------------------------------------------------------------------- banner and MREC
void Ads::RequestBanner(std::function<void(bool)> complete) {
    // Once ads are removed `complete` is dropped without a call, so a caller must not wait for it.
    if (!ActiveAds) return;
    auto& m = Mediation();
    m.CreateBanner(bannerAdUnitId(), platform::AdViewPosition::BottomCenter);
    m.SetBannerBackgroundColor(bannerAdUnitId(), engine::Color::White());
    bannerLoadCompleteCallback = std::move(complete);
}

void Ads::ShowBanner() {
    if (initedAds) Mediation().ShowBanner(bannerAdUnitId());
}

void Ads::HideBanner() {
    if (initedAds) Mediation().HideBanner(bannerAdUnitId());
}

void Ads::ShowMRect() {
    Mediation().ShowMRec(mrecAdUnitId());
    // The MREC and the banner take turns: showing one hides the other, and HideMRect brings the
    // banner back. Without a BannerManager only the MREC changes.
    if (BannerManager* b = BannerManager::Existing()) b->HideBanner();
}

void Ads::HideMRect() {
    auto& m = Mediation();
    if (!m.IsSdkPresent()) return;
    m.HideMRec(mrecAdUnitId());
    if (BannerManager* b = BannerManager::Existing()) b->Show();
}

void Ads::UpdateRectPosition(engine::Vector2 pos) {
    Mediation().UpdateMRecPosition(mrecAdUnitId(), pos.x, pos.y);
}

void Ads::RemoveAds() {
    // Switched off first, so a banner load reported from here on hides the banner. The profile is
    // updated before the signal, so listeners find the removal already recorded. Rewarded videos
    // go on working, as ShowVideoReward does not test this flag.
    ActiveAds = false;
    BannerManager::Instance()->HideBanner();
    Profile& profile = Profile::Instance();
    profile.SetIsRemoveAds(true);
    profile.RequestSave();
    OnRemoveAds.Invoke();
}

ENGINE_REGISTER_TYPE(Ads)
