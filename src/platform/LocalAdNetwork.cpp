/*
 * Simulates an ad network inside the game: requests change one slot per ad format, timers decide
 * when a load is answered or an ad ends, and an overlay draws the result. The overlay carries a
 * driver component whose LateUpdate calls Tick, which advances the clock, settles due work,
 * refreshes the views and then runs the queued callbacks. Listeners therefore hear of a result
 * from that queue and not from within the request. Initialising, loading and showing a full-screen
 * ad each make sure the overlay exists, since no driver runs without it. One pointer marks the
 * full-screen ad on screen, so interstitial and rewarded ads exclude each other.
 */
#include "platform/LocalAdNetwork.h"

#include <cmath>
#include <limits>
#include "engine/content/JsonText.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdOverlay.h"

namespace platform {

// ---------------------------------------------------------------------------- settings
namespace {

// The accepted range of one numeric setting. Both ends are allowed unless `positive` excludes the
// lower one, and `range` is the wording put into the error message.
struct NumberKey {
    double lo, hi;
    bool positive;  // lo itself is not allowed
    const char* range;
};

}  // namespace

// Applies the keys one by one on top of what `out` already holds, so the caller passes in the
// defaults. A bad value costs only its own key: the rest still apply and the result is still true.
// False means that the text was not a JSON object at all, and `out` is then untouched.
bool LocalAdNetworkSettings::Parse(const std::string& text, const std::string& source,
                                   LocalAdNetworkSettings& out, std::vector<std::string>& errors) {
    std::string error;
    std::optional<engine::Json> parsed = engine::TryParseJson(text, error);
    if (!parsed) {
        errors.push_back(source + ": not valid JSON (" + error + "); using the default settings");
        return false;
    }
    const engine::Json& j = *parsed;
    if (!j.is_object()) {
        errors.push_back(source + ": expected a JSON object of settings; using the default settings");
        return false;
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto bad = [&](const std::string& key, const engine::Json& v, const char* expected) {
        errors.push_back(source + ": \"" + key + "\" is " + v.dump() + ", expected " + expected +
                         "; keeping the default");
    };
    // Writes `into` only once every check has passed. An infinite upper end would let an infinite
    // number through the range test, so finiteness is checked separately. A fillRate of 1.5 fails
    // on the upper end; interstitialSeconds of 0 equals the lower end and fails because `positive`
    // is set.
    auto number = [&](const std::string& key, const engine::Json& v, const NumberKey& k, double& into) {
        if (!v.is_number()) return bad(key, v, k.range);
        const double x = v.get<double>();
        if (!std::isfinite(x) || x < k.lo || x > k.hi || (k.positive && x == k.lo))
            return bad(key, v, k.range);
        into = x;
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        double d = 0;
        // Goes through a double because `number` writes doubles. It starts from the current value,
        // so a rejected setting is written back unchanged.
        auto setFloat = [&](float& f, const NumberKey& k) {
            d = f;
            number(key, v, k, d);
            f = static_cast<float>(d);
        };
        if (key == "initDelay")
            setFloat(out.initDelay, {0, inf, false, "a number of seconds, 0 or more"});
        else if (key == "fillDelay")
            setFloat(out.fillDelay, {0, inf, false, "a number of seconds, 0 or more"});
        else if (key == "fillRate")
            setFloat(out.fillRate, {0, 1, false, "a number from 0 to 1"});
        else if (key == "interstitialSeconds")
            setFloat(out.interstitialSeconds, {0, inf, true, "a number of seconds above 0"});
        else if (key == "rewardedSeconds")
            setFloat(out.rewardedSeconds, {0, inf, true, "a number of seconds above 0"});
        else if (key == "secondNetworkFillDelay")
            setFloat(out.secondNetworkFillDelay, {0, inf, false, "a number of seconds, 0 or more"});
        else if (key == "secondNetworkFillRate")
            setFloat(out.secondNetworkFillRate, {0, 1, false, "a number from 0 to 1"});
        else if (key == "appOpenSeconds")
            setFloat(out.appOpenSeconds, {0, inf, true, "a number of seconds above 0"});
        else if (key == "secondNetworkBannerRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.secondNetworkBannerRevenue);
        else if (key == "appOpenRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.appOpenRevenue);
        else if (key == "nativeRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.nativeRevenue);
        else if (key == "screenDensity")
            setFloat(out.screenDensity, {0, inf, true, "a number above 0"});
        else if (key == "interstitialRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.interstitialRevenue);
        else if (key == "rewardedRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.rewardedRevenue);
        else if (key == "bannerRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.bannerRevenue);
        else if (key == "mrecRevenue")
            number(key, v, {0, inf, false, "US dollars, 0 or more"}, out.mrecRevenue);
        else if (key == "countryCode" || key == "networkName") {
            if (!v.is_string())
                bad(key, v, "a string");
            else
                (key == "countryCode" ? out.countryCode : out.networkName) = v.get<std::string>();
        } else if (key == "seed") {
            // Integer means how the number is written: 7 is accepted, 7.0 is not.
            if (!v.is_number_integer())
                bad(key, v, "an integer");
            else
                out.seed = static_cast<int>(v.get<long long>());
        } else {
            // Reported, not skipped, so that a misspelt key does not pass unnoticed. The list in
            // the message is plain text and has to grow with every key added above.
            errors.push_back(
                source + ": unknown setting \"" + key +
                "\" (known: initDelay, fillDelay, fillRate, interstitialSeconds, rewardedSeconds, "
                "interstitialRevenue, rewardedRevenue, bannerRevenue, mrecRevenue, countryCode, "
                "networkName, screenDensity, seed, secondNetworkFillDelay, secondNetworkFillRate, "
                "appOpenSeconds, secondNetworkBannerRevenue, appOpenRevenue, nativeRevenue)");
        }
    }
    return true;
}

LocalAdNetworkSettings LocalAdNetworkSettings::Load() {
    LocalAdNetworkSettings s;
    auto text = engine::Resources::LoadText("LocalAdNetwork");
    // Having no settings file is normal and gives the defaults without a message.
    if (!text) return s;
    std::vector<std::string> errors;
    // The result can be ignored: on failure `s` still holds the defaults, and the reason is among
    // the errors.
    Parse(*text, engine::Resources::FilePath("LocalAdNetwork"), s, errors);
    for (auto& e : errors) engine::Debug::LogError(e);
    return s;
}

// ---------------------------------------------------------------------------- network
void LocalAdNetworkDriver::LateUpdate() {
    // Unscaled time keeps loads and countdowns running while the game's time scale is 0. The owner
    // is null once the network has been destroyed.
    if (owner) owner->Tick(engine::Time::unscaledDeltaTime());
}

// The generator reads the seed from the member because the parameter has already been moved from,
// so settings_ must be declared before rng_. One seed gives one sequence of draws, which makes a
// run's fills repeatable.
LocalAdNetwork::LocalAdNetwork(LocalAdNetworkSettings settings)
    : settings_(std::move(settings)), rng_(static_cast<uint32_t>(settings_.seed)) {}

LocalAdNetwork::~LocalAdNetwork() {
    // The driver component can outlive this object, so its pointer is cleared before the overlay
    // is destroyed.
    if (driver_) driver_->owner = nullptr;
    if (root_ && engine::World::Current()) engine::Destroy(root_.get());
}

std::string LocalAdNetwork::CountryCode() const {
    // Empty until initialisation completes, so callers have to wait for OnSdkInitialized before
    // relying on it.
    return init_ == Init::Done ? settings_.countryCode : "";
}
float LocalAdNetwork::ScreenDensity() const {
    return DesktopScreenDensity(settings_.screenDensity);
}

void LocalAdNetwork::InitializeSdk() {
    EnsureOverlay();
    // A repeated call while one is running does not push the deadline back. Called at time 2 with
    // a delay of 0.5, initialisation is due at 2.5, and a second call at 2.3 leaves that as it is.
    // A call after completion starts a new run.
    if (init_ == Init::Running) return;
    init_ = Init::Running;
    initAt_ = now_ + settings_.initDelay;
}

void LocalAdNetwork::Load(Slot& s, const std::string& adUnit) {
    EnsureOverlay();
    // Counted before any early return, so LoadRequests also includes the requests that start no
    // new load.
    ++s.requests;
    // A slot that is busy keeps its current unit and timing. The new request gets no callback of
    // its own, even when it names another unit.
    if (s.state == State::Showing || s.state == State::Loading) return;
    if (s.state == State::Ready && s.adUnit == adUnit) {
        // Already filled: answer again, as a network does for a repeated request.
        Post([this, &s] {
            Notify([&](IAdMediationListener& l) { l.OnAdLoaded(s.format, s.adUnit, InfoFor(s)); });
        });
        return;
    }
    // Reached from an empty slot, or from a filled one asked for another unit, whose earlier fill
    // is then given up. Clearing `paid` lets the coming ad report its own impression.
    s.adUnit = adUnit;
    s.state = State::Loading;
    s.answerAt = now_ + settings_.fillDelay;
    s.paid = false;
}

// The unit has to match as well, because a slot holds one ad and may have been filled for another
// unit.
bool LocalAdNetwork::IsReady(const Slot& s, const std::string& adUnit) const {
    return s.state == State::Ready && s.adUnit == adUnit;
}

AdInfo LocalAdNetwork::InfoFor(const Slot& s) const {
    return AdInfo{s.adUnit, ToString(s.format), settings_.networkName, "", RevenueFor(s.format)};
}

double LocalAdNetwork::RevenueFor(AdFormat f) const {
    switch (f) {
        case AdFormat::Interstitial:
            return settings_.interstitialRevenue;
        case AdFormat::Rewarded:
            return settings_.rewardedRevenue;
        case AdFormat::Banner:
            return settings_.bannerRevenue;
        case AdFormat::MRec:
            return settings_.mrecRevenue;
    }
    return 0;
}

void LocalAdNetwork::ShowFullscreen(Slot& s, const std::string& adUnit) {
    EnsureOverlay();
    // Fails when any full-screen ad is up, not just one of this format. The info is built from the
    // requested unit with revenue 0, since the slot may hold a different unit.
    if (showing_ || !IsReady(s, adUnit)) {
        AdInfo info{adUnit, ToString(s.format), settings_.networkName, "", 0};
        AdError err{-23, showing_ ? "Another ad is already on screen" : "No ad is loaded for this ad unit"};
        const AdFormat f = s.format;
        // The values are captured by copy because the callback runs later, when the slot may have
        // changed.
        Post([this, f, adUnit, err, info] {
            Notify([&](IAdMediationListener& l) { l.OnAdDisplayFailed(f, adUnit, err, info); });
        });
        return;
    }
    // Showing also makes Load ignore requests for this slot until Finish empties it.
    s.state = State::Showing;
    showing_ = &s;
    remaining_ = s.format == AdFormat::Rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    const AdInfo info = InfoFor(s);
    const AdFormat f = s.format;
    // Both notifications share one queue entry, so every listener hears of the display before any
    // hears of the revenue.
    Post([this, f, adUnit, info] {
        Notify([&](IAdMediationListener& l) { l.OnAdDisplayed(f, adUnit, info); });
        Notify([&](IAdMediationListener& l) { l.OnAdRevenuePaid(f, adUnit, info); });
    });
    // Brings up the ad and hides the banner and MREC right away, although the callbacks are still
    // waiting.
    RefreshViews();
}

void LocalAdNetwork::Close() {
    // Closing with time left counts as not watched: a rewarded ad closed 3 seconds before its end
    // is hidden without a reward. With no ad on screen, nothing happens.
    if (showing_) Finish(remaining_ <= 0);
}

// Needs an ad on screen, since showing_ is dereferenced at once. The reference is taken before the
// pointer is cleared, and the details are copied for the queued callbacks.
void LocalAdNetwork::Finish(bool watched) {
    Slot& s = *showing_;
    showing_ = nullptr;
    remaining_ = 0;
    const AdInfo info = InfoFor(s);
    const AdFormat f = s.format;
    const std::string adUnit = s.adUnit;
    // A shown ad is used up, so the game has to load again before the next show.
    s.state = State::Empty;
    if (f == AdFormat::Rewarded && watched) {
        // Queued ahead of OnAdHidden, so a listener already knows about the reward when it learns
        // that the ad has gone.
        Post([this, adUnit, info] {
            Notify([&](IAdMediationListener& l) { l.OnRewardReceived(adUnit, AdReward{"reward", 1}, info); });
        });
    }
    Post(
        [this, f, adUnit, info] { Notify([&](IAdMediationListener& l) { l.OnAdHidden(f, adUnit, info); }); });
    RefreshViews();
}

void LocalAdNetwork::CreateBanner(const std::string& adUnit, AdViewPosition) {
    // Emptied first, because Load would otherwise ignore a slot that is loading or merely repeat
    // the answer of a filled one. The banner then stays hidden until ShowBanner. The requested
    // position is not used.
    banner_.state = State::Empty;
    banner_.visible = false;
    Load(banner_, adUnit);
    RefreshViews();
}
void LocalAdNetwork::SetBannerBackgroundColor(const std::string&, engine::Color color) {
    bannerColor_ = color;
    RefreshViews();
}
void LocalAdNetwork::ShowBanner(const std::string& adUnit) {
    if (banner_.adUnit != adUnit) return;
    // This records a wish, not the view's state: the banner appears once it is also filled and no
    // full-screen ad covers it. The order of showing and filling does not matter.
    banner_.visible = true;
    RefreshViews();
}
void LocalAdNetwork::HideBanner(const std::string& adUnit) {
    if (banner_.adUnit != adUnit) return;
    banner_.visible = false;
    RefreshViews();
}

void LocalAdNetwork::CreateMRec(const std::string& adUnit, AdViewPosition) {
    mrec_.state = State::Empty;
    mrec_.visible = false;
    // Forgets the previous placement, so a new MREC sits at the default position until
    // UpdateMRecPosition is called.
    mrecPlaced_ = false;
    Load(mrec_, adUnit);
    RefreshViews();
}
void LocalAdNetwork::ShowMRec(const std::string& adUnit) {
    if (mrec_.adUnit != adUnit) return;
    mrec_.visible = true;
    RefreshViews();
}
void LocalAdNetwork::HideMRec(const std::string& adUnit) {
    if (mrec_.adUnit != adUnit) return;
    mrec_.visible = false;
    RefreshViews();
}
void LocalAdNetwork::UpdateMRecPosition(const std::string& adUnit, float x, float y) {
    if (mrec_.adUnit != adUnit) return;
    // Works while the MREC is hidden too; the stored position is applied whenever it is visible
    // during a refresh.
    mrecPlaced_ = true;
    mrecPosition_ = {x, y};
    RefreshViews();
}

int LocalAdNetwork::LoadRequests(AdFormat f) const {
    switch (f) {
        case AdFormat::Interstitial:
            return interstitial_.requests;
        case AdFormat::Rewarded:
            return rewarded_.requests;
        case AdFormat::Banner:
            return banner_.requests;
        case AdFormat::MRec:
            return mrec_.requests;
    }
    return 0;
}

// The order of the steps matters. Initialisation comes before the loads, so a load due in the same
// step as initialisation can still fill. The views come before the queue is emptied, so an
// impression found by the refresh is reported within this step.
void LocalAdNetwork::Tick(float dt) {
    now_ += dt;
    // Initialisation.
    if (init_ == Init::Running && now_ >= initAt_) {
        init_ = Init::Done;
        Post([this] { Notify([](IAdMediationListener& l) { l.OnSdkInitialized(); }); });
    }
    // Loads that are due: a fill, or a failure the game retries.
    for (Slot* s : {&interstitial_, &rewarded_, &banner_, &mrec_}) {
        // A load is due once the clock reaches its answer time, so with a delay of 0 it is
        // answered by the next Tick.
        if (s->state != State::Loading || now_ < s->answerAt) continue;
        AdError err;
        // The first matching cause wins. The random draw comes last, so loads that fail for the
        // other reasons do not use up a number from the seeded sequence. Draws lie from 0 up to
        // but not including 1, so a fillRate of 0 fills nothing, and 0.25 fills about one load in
        // four.
        if (init_ != Init::Done)
            err = {-1, "The SDK is not initialised"};
        else if (s->adUnit.empty())
            err = {-5, "No ad unit id: set it in the ad configuration"};
        else if (!(std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.fillRate))
            err = {204, "No fill"};
        const AdFormat f = s->format;
        const std::string adUnit = s->adUnit;
        // Code 0 means that no cause was set above, which relies on AdError starting with that
        // code.
        if (err.code == 0) {
            s->state = State::Ready;
            const AdInfo info = InfoFor(*s);
            Post([this, f, adUnit, info] {
                Notify([&](IAdMediationListener& l) { l.OnAdLoaded(f, adUnit, info); });
            });
        } else {
            s->state = State::Empty;
            Post([this, f, adUnit, err] {
                Notify([&](IAdMediationListener& l) { l.OnAdLoadFailed(f, adUnit, err); });
            });
        }
    }
    // The full-screen ad's countdown; it closes itself at the end.
    if (showing_) {
        remaining_ -= dt;
        if (remaining_ <= 0) {
            remaining_ = 0;
            // Running to the end counts as watched, so a rewarded ad earns its reward here.
            Finish(true);
        }
    }
    RefreshViews();
    // Callbacks queued by them go out with the next step.
    if (pending_.empty()) return;  // moving even an empty deque allocates
    // The batch is taken out first because a callback may queue more, for instance by loading
    // again from OnAdLoadFailed, and adding to the container during the loop would disturb the
    // iteration.
    auto batch = std::move(pending_);
    // A moved-from container has unspecified contents, so it is cleared explicitly.
    pending_.clear();
    for (auto& fn : batch) fn();
}

// ---------------------------------------------------------------------------- overlay

void LocalAdNetwork::EnsureOverlay() {
    // Built once, on first need. Before a world exists this does nothing, so requests change their
    // slots but wait for a driver, and a later request tries again.
    if (root_ || !engine::World::Current()) return;
    using namespace engine;
    GameObject* root = CreateAdOverlay("LocalAdNetwork", 30000);  // above every popup
    auto* driver = root->AddComponent<LocalAdNetworkDriver>();
    driver->owner = this;
    root_ = root;
    driver_ = driver;

    // Full-screen ad: blocks every tap under it.
    GameObject* full = CreateUIObject("FullscreenAd", root->transform());
    OverlayRect(full)->Stretch();
    full->AddComponent<Image>()->color = Color(0.07f, 0.08f, 0.12f, 0.97f);
    title_ = AddAdLabel(full, "Title", "", 72, {0, 200}, {1000, 160});
    countdown_ = AddAdLabel(full, "Countdown", "", 54, {0, 0}, {1000, 120});
    AddAdLabel(full, "Network", settings_.networkName + " test ad", 40, {0, -200}, {1000, 80});
    Button* button = AddAdButton(full, "CloseButton", "Close", 48, {220, 120}, [this] { Close(); });
    // Anchors and pivot at (1, 1) pin the button to the top right corner; the offset then moves it
    // 40 left and 60 down.
    OverlayRect(button->gameObject())->SetAnchorsAndPivot({1, 1});
    OverlayRect(button->gameObject())->setAnchoredPosition({-40, -60});
    close_ = button;
    // Starts inactive; from here on RefreshViews decides when it is seen.
    full->SetActive(false);
    fullscreen_ = full;

    // Banner and MREC: they catch no taps, so they never hide the game's own buttons.
    Image* bannerImage = AddAdBottomStrip(root, "Banner", BannerHeight);
    GameObject* banner = bannerImage->gameObject();
    bannerImage_ = bannerImage;
    AddAdLabel(banner, "Label", "Test banner", 40, {0, 0}, {1000, BannerHeight}, Color(0.3f, 0.3f, 0.3f, 1));
    bannerView_ = banner;

    GameObject* mrec = CreateUIObject("MRec", root->transform());
    auto* mrecImage = mrec->AddComponent<Image>();
    mrecImage->color = Color(0.85f, 0.9f, 1, 1);
    mrecImage->raycastTarget = false;
    AddAdLabel(mrec, "Label", "Test MREC", 40, {0, 0}, {600, 100}, Color(0.2f, 0.2f, 0.3f, 1));
    mrec->SetActive(false);
    mrecView_ = mrec;

    // Taps reach the close button through the event system.
    EventSystem::current();
}

// Derives every view from the slots and the full-screen pointer, so it can be called after any
// change and as often as needed. Its one lasting effect is queueing an impression, which the
// slot's `paid` flag limits.
void LocalAdNetwork::RefreshViews() {
    if (!root_) return;
    using namespace engine;
    if (fullscreen_) {
        fullscreen_->SetActive(showing_ != nullptr);
        if (showing_) {
            const bool rewarded = showing_->format == AdFormat::Rewarded;
            // Rounded up, so 4.2 seconds left reads "5s" and the last second reads "1s", not "0s".
            const int secs = static_cast<int>(std::ceil(remaining_));
            if (title_) title_->text = rewarded ? "Rewarded video" : "Interstitial";
            if (countdown_)
                countdown_->text = (rewarded ? "Reward in " : "Ends in ") + std::to_string(secs) + "s";
        }
    }
    // Shown banners and MRECs report their impression once per loaded ad.
    auto view = [&](Slot& s, const Ref<GameObject>& go) {
        // A full-screen ad hides the view without clearing `visible`, so the view returns by
        // itself when that ad ends.
        const bool on = s.visible && s.state == State::Ready && !showing_;
        if (go) go->SetActive(on);
        if (on && !s.paid) {
            // Set before the callback is queued, so the refresh in the next Tick does not pay
            // again. Hiding and showing the same ad keeps the flag and adds no revenue.
            s.paid = true;
            const AdInfo info = InfoFor(s);
            const AdFormat f = s.format;
            const std::string adUnit = s.adUnit;
            Post([this, f, adUnit, info] {
                Notify([&](IAdMediationListener& l) { l.OnAdRevenuePaid(f, adUnit, info); });
            });
        }
        return on;
    };
    if (bannerImage_) bannerImage_->color = bannerColor_;
    // The lambda has to run first, as it also switches the view on or off and reports the
    // impression; the view is tested afterwards because only the sizing needs it.
    if (view(banner_, bannerView_) && bannerView_) {
        const float d = ScreenDensity();
        auto* canvas = root_->GetComponent<Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1;
        // The height is 50 density-independent units, turned into pixels by the density and into
        // canvas units by the scale. Density 2 and scale 0.5 give 50 * 2 / 0.5 = 200. A scale of 0
        // or less counts as 1 to avoid dividing by it.
        OverlayRect(bannerView_.get())->setSizeDelta({0, 50 * d / (scale > 0 ? scale : 1)});
    }
    if (view(mrec_, mrecView_) && mrecView_) {
        const float d = ScreenDensity();
        auto* canvas = root_->GetComponent<Canvas>();
        const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
        auto* rt = OverlayRect(mrecView_.get());
        // The same conversion for 300 by 250 units: density 2 and scale 0.5 give 1200 by 1000.
        rt->setSizeDelta({300 * d / scale, 250 * d / scale});
        Vector2 pos{0, 0};
        // The stored position is the top left corner, so half the size, 150 and 125, is added to
        // reach the centre, and y is flipped to count from the bottom. With density 2, a screen
        // 2000 high and position (10, 20), the centre is x = 160 * 2 = 320 and y = 2000 - 145 * 2
        // = 1710.
        if (mrecPlaced_) {
            // Units from the top-left of the screen to a point in the canvas.
            const Vector2 centre{(mrecPosition_.x + 150) * d,
                                 static_cast<float>(Screen::height()) - (mrecPosition_.y + 125) * d};
            auto* rootRt = OverlayRect(root_.get());
            // Subtracting the middle of the root rectangle turns the local point into an offset
            // from the canvas centre.
            pos = rootRt->WorldToLocal(centre) - rootRt->rect().center();
        }
        rt->setAnchoredPosition(pos);
    }
}

engine::GameObject* LocalAdNetwork::Overlay() const {
    // Null until a request has built the overlay in a world.
    return root_.get();
}
engine::Button* LocalAdNetwork::CloseButton() const {
    return close_.get();
}
bool LocalAdNetwork::IsBannerVisible() const {
    // Reads the view itself, not the slot's wish, so a banner that is unfilled or covered by a
    // full-screen ad counts as not visible. It is also false before the overlay exists.
    return bannerView_ && bannerView_->activeSelf();
}
bool LocalAdNetwork::IsMRecVisible() const {
    return mrecView_ && mrecView_->activeSelf();
}

}  // namespace platform
