/*
 * Two halves meet here: requests made through the mediation interface are appended to one log, and
 * the Fire methods send callbacks to the listeners. Nothing links the two on its own, so a load
 * stays unanswered until a test fires its outcome. The state they share is a pair of ready flags,
 * set by firing a load and cleared by showing an ad. The query methods at the end search the log
 * by operation name.
 */
#include "platform/FakeAdMediation.h"

#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace platform {

void FakeAdMediation::Record(const std::string& op, const std::string& arg) {
    // The clock is read only while a world exists; a call made without one is logged at time 0.
    const double t = engine::World::Current() ? engine::Time::timeAsDouble() : 0;
    calls.push_back({op, arg, t});
}

void FakeAdMediation::ShowInterstitial(const std::string& u) {
    Record("ShowInterstitial", u);
    // Cleared whatever it was before. Showing with nothing loaded is logged just the same and
    // raises no failure, so a test fires that itself.
    interstitialReady = false;
}
void FakeAdMediation::ShowRewardedAd(const std::string& u) {
    Record("ShowRewardedAd", u);
    rewardedReady = false;
}

namespace {
const char* PositionName(AdViewPosition p) {
    switch (p) {
        case AdViewPosition::TopCenter:
            return "TopCenter";
        case AdViewPosition::BottomCenter:
            return "BottomCenter";
        case AdViewPosition::Centered:
            return "Centered";
    }
    return "";
}
}  // namespace

void FakeAdMediation::CreateBanner(const std::string& u, AdViewPosition p) {
    // Unit and position share one argument field: unit "b1" at the bottom is logged as "b1
    // BottomCenter".
    Record("CreateBanner", u + " " + PositionName(p));
}
void FakeAdMediation::CreateMRec(const std::string& u, AdViewPosition p) {
    Record("CreateMRec", u + " " + PositionName(p));
}
void FakeAdMediation::SetBannerBackgroundColor(const std::string& u, engine::Color c) {
    char buf[64];
    // Opaque white becomes " 1.00,1.00,1.00,1.00"; the leading space separates it from the unit.
    std::snprintf(buf, sizeof buf, " %.2f,%.2f,%.2f,%.2f", c.r, c.g, c.b, c.a);
    Record("SetBannerBackgroundColor", u + buf);
}
void FakeAdMediation::UpdateMRecPosition(const std::string& u, float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.2f,%.2f", x, y);
    Record("UpdateMRecPosition", u + buf);
}

AdInfo FakeAdMediation::Info(AdFormat f) const {
    return AdInfo{"fake-unit", ToString(f), "FakeNetwork", "", 0};
}

void FakeAdMediation::FireSdkInitialized() {
    Notify([](IAdMediationListener& l) { l.OnSdkInitialized(); });
}
void FakeAdMediation::FireLoaded(AdFormat f) {
    // The flag is set before the listeners run, so one that checks readiness inside its callback
    // already gets true. Banners and MRECs have no flag.
    if (f == AdFormat::Interstitial) interstitialReady = true;
    if (f == AdFormat::Rewarded) rewardedReady = true;
    Notify([&](IAdMediationListener& l) { l.OnAdLoaded(f, "fake-unit", Info(f)); });
}
void FakeAdMediation::FireLoadFailed(AdFormat f, AdError e) {
    Notify([&](IAdMediationListener& l) { l.OnAdLoadFailed(f, "fake-unit", e); });
}
void FakeAdMediation::FireDisplayed(AdFormat f) {
    Notify([&](IAdMediationListener& l) { l.OnAdDisplayed(f, "fake-unit", Info(f)); });
}
void FakeAdMediation::FireDisplayFailed(AdFormat f, AdError e) {
    Notify([&](IAdMediationListener& l) { l.OnAdDisplayFailed(f, "fake-unit", e, Info(f)); });
}
void FakeAdMediation::FireClicked(AdFormat f) {
    Notify([&](IAdMediationListener& l) { l.OnAdClicked(f, "fake-unit", Info(f)); });
}
void FakeAdMediation::FireHidden(AdFormat f) {
    Notify([&](IAdMediationListener& l) { l.OnAdHidden(f, "fake-unit", Info(f)); });
}
void FakeAdMediation::FireRevenuePaid(AdFormat f, const AdInfo& info) {
    // The unit is taken from the given info, not from the fixed name, so both arguments agree.
    Notify([&](IAdMediationListener& l) { l.OnAdRevenuePaid(f, info.adUnitIdentifier, info); });
}
void FakeAdMediation::FireRewardReceived() {
    Notify([&](IAdMediationListener& l) {
        l.OnRewardReceived("fake-unit", AdReward{"reward", 1}, Info(AdFormat::Rewarded));
    });
}

int FakeAdMediation::Count(const std::string& op) const {
    int n = 0;
    for (auto& c : calls) n += c.op == op;
    return n;
}
std::vector<std::string> FakeAdMediation::Ops() const {
    std::vector<std::string> out;
    for (auto& c : calls) out.push_back(c.op);
    return out;
}
std::vector<double> FakeAdMediation::Times(const std::string& op) const {
    std::vector<double> out;
    for (auto& c : calls)
        if (c.op == op) out.push_back(c.gameTime);
    return out;
}
const FakeAdMediation::Call* FakeAdMediation::Last(const std::string& op) const {
    // Walks backwards so that the newest match wins. The pointer leads into the log itself, and a
    // later recorded call can move that storage and leave it dangling.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->op == op) return &*it;
    return nullptr;
}

}  // namespace platform
