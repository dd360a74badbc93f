/*
 * Simulates a second ad network on the desktop, serving a bottom banner, an app-open card and
 * native ads with timed, random fills. A load goes into a queue, gets its fill drawn when its
 * delay is over, and is answered through the same event queue that carries the paid, opened and
 * closed reports. Tick, called by the driver in LateUpdate with unscaled time, moves the clock,
 * the loads and the countdown, and then delivers the queued events. The caller owns the ads: the
 * network holds weak pointers, so a dropped ad leaves the screen and gets no more events. Loads
 * asked for before initialisation ends wait for it.
 */
#include "platform/LocalSecondAdNetwork.h"

#include <cmath>

#include "engine/core/GameObject.h"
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

// ---------------------------------------------------------------------------- the ads
// Views only keep their own flags; the network reads them each step, so a view that outlives
// the network (held by a component during teardown) never reaches back into it.
struct LocalSecondAdNetwork::Banner : BannerView {
    // Only a Loaded banner can be on screen, so calling LoadAd again takes the strip away until
    // the new fill arrives.
    enum class State { Empty, Loading, Loaded, Failed } state = State::Empty;
    std::string adUnit;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    // A new banner appears as soon as it fills, without a call to Show; a caller that wants it
    // hidden must call Hide first.
    bool visible = true, destroyed = false, paid = false;
    int serial = 0;
    std::function<void(const AdRequest&)> onLoad;  // set by the network

    void LoadAd(const AdRequest& request) override {
        if (destroyed) return;
        state = State::Loading;
        // Each fill earns one impression, so a reload makes the view payable again.
        paid = false;
        if (onLoad) onLoad(request);
    }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    // The flag stays set for callers that still hold the view: LoadAd then does nothing, answers
    // still in the queue are dropped, and a later Show cannot bring the view back.
    void Destroy() override {
        destroyed = true;
        visible = false;
        onLoad = nullptr;
    }
    std::string ResponseInfo() const override {
        return "{ adapter: LocalSecondAdNetwork, adUnit: " + adUnit + ", response: " + std::to_string(serial) + " }";
    }
};

struct LocalSecondAdNetwork::AppOpen : AppOpenAd {
    std::string adUnit;
    int serial = 0;
    bool shown = false, destroyed = false;
    std::function<void(AppOpen&)> onShow;  // set by the network

    // An ad is good for one showing. Another ad being on screen is not checked here; that case is
    // reported as a failure after Show.
    bool CanShowAd() const override { return !shown && !destroyed; }
    void Show() override {
        if (onShow) onShow(*this);
    }
    void Destroy() override {
        destroyed = true;
        onShow = nullptr;
    }
    std::string ResponseInfo() const override {
        return "{ adapter: LocalSecondAdNetwork, adUnit: " + adUnit + ", response: " + std::to_string(serial) + " }";
    }
};

struct LocalSecondAdNetwork::Native : NativeAd {
    int serial = 0;
    bool destroyed = false, registered = false, paid = false;

    void Destroy() override { destroyed = true; }
    bool IsDestroyed() const override { return destroyed; }
    std::string Headline() const override {
        static const char* names[] = {"Castle Builder", "Puzzle Garden", "Road Rush", "Sky Farm"};
        // The serial picks the name, and the same index picks the icon colour, so the two stay
        // paired. Serial 5 gives 5 % 4 = 1, "Puzzle Garden", and being odd, "Play now".
        return std::string(names[serial % 4]) + " (test ad)";
    }
    std::string Advertiser() const override { return "LocalSecondAdNetwork"; }
    std::string CallToAction() const override { return serial % 2 ? "Play now" : "Install"; }
    engine::Color IconColor() const override {
        static const engine::Color colours[] = {{0.95f, 0.55f, 0.2f, 1}, {0.3f, 0.7f, 0.4f, 1},
                                                {0.35f, 0.5f, 0.9f, 1}, {0.8f, 0.35f, 0.6f, 1}};
        return colours[serial % 4];
    }
    bool HasImage() const override { return true; }
    // Registration is what makes the ad payable in the next Tick; a destroyed ad cannot be
    // registered.
    void RegisterViews(const std::vector<std::string>&) override { registered = !destroyed; }
};

// ---------------------------------------------------------------------------- network
void LocalSecondAdNetworkDriver::LateUpdate() {
    if (owner) owner->Tick(engine::Time::unscaledDeltaTime());
}

// The seed is read from settings_, since the parameter has been moved from. Equal settings repeat
// the same draws, and the offset keeps the sequence apart from that of a generator seeded with the
// plain value: seed 1 becomes 7920.
LocalSecondAdNetwork::LocalSecondAdNetwork(LocalAdNetworkSettings settings)
    : settings_(std::move(settings)), rng_(static_cast<uint32_t>(settings_.seed) + 7919u) {}

LocalSecondAdNetwork::~LocalSecondAdNetwork() {
    // Cut the driver loose first, so that a LateUpdate reaching it afterwards does not call into a
    // network that is gone.
    if (driver_) driver_->owner = nullptr;
    if (root_ && engine::World::Current()) engine::Destroy(root_.get());
}

// The callback is never run inside this call, even when initialisation is already done. Calls made
// while it is running join the same timer instead of restarting it.
void LocalSecondAdNetwork::Initialize(std::function<void()> done) {
    EnsureOverlay();
    if (init_ == Init::Done) {
        if (done) Post(std::move(done));
        return;
    }
    if (done) initDone_.push_back(std::move(done));
    if (init_ == Init::NotStarted) {
        init_ = Init::Running;
        initAt_ = now_ + settings_.initDelay;
    }
}

AdSize LocalSecondAdNetwork::AnchoredAdaptiveBannerSize() const {
    // A phone's adaptive banner: the width in units, about an eighth of it high, at least 50.
    const float d = DesktopScreenDensity(settings_.screenDensity);
    // A 1080-pixel-wide screen at density 2.75 gives 392 units, and 392 * 15 / 100 is a height of
    // 58. The height is held between 50 and 90, so 300 units (45) gives 50 and 700 units (105)
    // gives 90.
    const int width = static_cast<int>(std::floor(static_cast<float>(engine::Screen::width()) / d));
    return {width, std::max(50, std::min(90, width * 15 / 100))};
}

void LocalSecondAdNetwork::Queue(std::function<void(bool)> answer) {
    PendingLoad p;
    // A negative time marks a load that has no due time yet; Tick sets one when initialisation
    // ends. If Initialize is never called, the load is never answered.
    p.answerAt = init_ == Init::Done ? now_ + settings_.secondNetworkFillDelay : -1;
    p.answer = std::move(answer);
    loads_.push_back(std::move(p));
}

bool LocalSecondAdNetwork::Draw() {
    // The draw lies in [0, 1), so a rate of 1 always fills and a rate of 0 never does.
    return std::uniform_real_distribution<double>(0, 1)(rng_) < settings_.secondNetworkFillRate;
}

AdValue LocalSecondAdNetwork::Paid(double dollars) const {
    // Dollars become whole millionths, rounded rather than cut so that a binary fraction just
    // under the value loses nothing: 0.0006 gives 600.
    return AdValue{static_cast<int64_t>(std::llround(dollars * 1000000.0)), "USD", 3};
}

std::shared_ptr<BannerView> LocalSecondAdNetwork::CreateBannerView(const std::string& adUnit, AdSize size,
                                                                 AdPosition position) {
    EnsureOverlay();
    auto b = std::make_shared<Banner>();
    b->adUnit = adUnit;
    b->size = size;
    b->position = position;
    // The view owns onLoad, so capturing a shared pointer in it would make a cycle and the view
    // would never be freed.
    std::weak_ptr<Banner> weak = b;
    b->onLoad = [this, weak](const AdRequest& request) {
        lastBannerRequest_ = request;
        Queue([this, weak](bool filled) {
            auto b = weak.lock();
            // The view may have been released or destroyed during the wait. Two LoadAd calls in a
            // row queue two answers; the first settles the state and the second is dropped here.
            if (!b || b->destroyed || b->state != Banner::State::Loading) return;
            if (filled) {
                b->state = Banner::State::Loaded;
                b->serial = ++served_;
                if (b->OnBannerAdLoaded) b->OnBannerAdLoaded();
            } else {
                b->state = Banner::State::Failed;
                if (b->OnBannerAdLoadFailed) b->OnBannerAdLoadFailed("No fill (code 3)");
            }
        });
    };
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& w) { return w.expired(); });
    banners_.push_back(b);
    return b;
}

void LocalSecondAdNetwork::LoadAppOpenAd(const std::string& adUnit, const AdRequest&,
                                         std::function<void(std::shared_ptr<AppOpenAd>, const std::string&)> done) {
    EnsureOverlay();
    Queue([this, adUnit, done = std::move(done)](bool filled) {
        // Even without a callback the load has used up one fill draw, so later loads get the same
        // results either way.
        if (!done) return;
        if (!filled) return done(nullptr, "No fill (code 3)");
        auto ad = std::make_shared<AppOpen>();
        ad->adUnit = adUnit;
        ad->serial = ++served_;
        std::weak_ptr<AppOpen> weak = ad;
        ad->onShow = [this, weak](AppOpen& a) {
            // This test comes before the one for a used ad, so showing the ad that is on screen
            // right now reports "Another ad is on screen". Both failures are queued, so the caller
            // never gets them from inside Show.
            if (showing_.lock()) {
                Post([weak] {
                    if (auto a = weak.lock(); a && !a->destroyed && a->OnAdFullScreenContentFailed)
                        a->OnAdFullScreenContentFailed("Another ad is on screen (code 4)");
                });
                return;
            }
            if (a.shown) {
                Post([weak] {
                    if (auto a = weak.lock(); a && !a->destroyed && a->OnAdFullScreenContentFailed)
                        a->OnAdFullScreenContentFailed("The ad has already been shown (code 1)");
                });
                return;
            }
            a.shown = true;
            // A weak pointer: the caller must hold the ad while it is shown. If it is released,
            // the card disappears at the next refresh and no closed event is sent.
            showing_ = weak;
            appOpenLeft_ = settings_.appOpenSeconds;
            const AdValue value = Paid(settings_.appOpenRevenue);
            // One queued event makes the three reports, which fixes their order: opened,
            // impression, paid.
            Post([weak, value] {
                auto a = weak.lock();
                if (!a || a->destroyed) return;
                if (a->OnAdFullScreenContentOpened) a->OnAdFullScreenContentOpened();
                if (a->OnAdImpressionRecorded) a->OnAdImpressionRecorded();
                if (a->OnAdPaid) a->OnAdPaid(value);
            });
            RefreshViews();
        };
        done(ad, "");
    });
}

void LocalSecondAdNetwork::LoadNativeAd(const std::string&, std::function<void(std::shared_ptr<NativeAd>)> loaded,
                                        std::function<void(const std::string&)> failed) {
    EnsureOverlay();
    Queue([this, loaded = std::move(loaded), failed = std::move(failed)](bool filled) {
        if (!filled) {
            if (failed) failed("No fill (code 3)");
            return;
        }
        auto ad = std::make_shared<Native>();
        ad->serial = ++served_;
        // Expired entries are swept when a new ad is added, so the list does not grow with ads the
        // game has dropped.
        std::erase_if(natives_, [](const std::weak_ptr<Native>& w) { return w.expired(); });
        natives_.push_back(ad);
        if (loaded) loaded(ad);
    });
}

// Reached from the continue button and from the countdown in Tick. An ad destroyed while on screen
// keeps its card until then, but gets no closed event.
void LocalSecondAdNetwork::CloseAppOpen() {
    auto a = showing_.lock();
    showing_.reset();
    appOpenLeft_ = 0;
    RefreshViews();
    if (!a) return;
    std::weak_ptr<AppOpen> weak = a;
    Post([weak] {
        if (auto a = weak.lock(); a && !a->destroyed && a->OnAdFullScreenContentClosed)
            a->OnAdFullScreenContentClosed();
    });
}

void LocalSecondAdNetwork::Tick(float dt) {
    now_ += dt;
    // Initialisation; loads that waited for it start their fill delay now.
    if (init_ == Init::Running && now_ >= initAt_) {
        init_ = Init::Done;
        for (auto& p : loads_)
            if (p.answerAt < 0) p.answerAt = now_ + settings_.secondNetworkFillDelay;
        // Queued before any load answer, because the waiting loads are looked at further down;
        // even with a fill delay of 0 the initialisation callbacks come first.
        for (auto& done : initDone_) Post(std::move(done));
        initDone_.clear();
    }
    // Loads that are due.
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](PendingLoad& p) {
        if (p.answerAt < 0 || now_ < p.answerAt) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due) {
        // One draw per due load, whatever its format, made in queue order; the order of requests
        // therefore decides which of them fill for a given seed.
        const bool filled = Draw();
        Post([answer = std::move(p.answer), filled] { answer(filled); });
    }
    // Native ads on screen pay once.
    for (auto& w : natives_)
        if (auto n = w.lock(); n && n->registered && !n->paid && !n->destroyed) {
            n->paid = true;
            const AdValue value = Paid(settings_.nativeRevenue);
            Post([w, value] {
                if (auto n = w.lock(); n && !n->destroyed && n->OnPaidEvent) n->OnPaidEvent(value);
            });
        }
    // The app-open card closes itself.
    if (showing_.lock()) {
        // An ad shown from a callback starts counting in the next Tick, since callbacks run after
        // this step.
        appOpenLeft_ -= dt;
        if (appOpenLeft_ <= 0) CloseAppOpen();
    }
    // Runs before delivery, so a banner payment queued here goes out in this Tick. A banner that
    // fills during delivery is shown and paid in the next one.
    RefreshViews();
    if (events_.empty()) return;  // moving even an empty deque allocates
    // Callbacks may load or show ads and so queue more events. Taking the batch out first keeps
    // the loop valid and leaves the new events for the next Tick.
    auto batch = std::move(events_);
    events_.clear();
    for (auto& fn : batch) fn();
}

// ---------------------------------------------------------------------------- overlay

void LocalSecondAdNetwork::EnsureOverlay() {
    // Without a world nothing is built, and the next load or banner creation tries again. The
    // driver added below calls Tick, so the clock waits for the overlay too.
    if (root_ || !engine::World::Current()) return;
    using namespace engine;
    // Above the popups, below the mediation's full-screen ads.
    GameObject* root = CreateAdOverlay("LocalSecondAdNetwork", 29990);
    auto* driver = root->AddComponent<LocalSecondAdNetworkDriver>();
    driver->owner = this;
    root_ = root;
    driver_ = driver;

    // The collapsible banner: catches no taps, so the game's buttons above it still work.
    Image* strip = AddAdBottomStrip(root, "CollapsibleBanner", 0);  // sized to the banner shown
    strip->color = Color(1, 0.96f, 0.82f, 1);
    GameObject* banner = strip->gameObject();
    AddAdLabel(banner, "Label", "Test ad - collapsible banner", 40, {0, 0}, {1000, 120}, Color(0.35f, 0.3f, 0.2f, 1));
    bannerView_ = banner;

    // The app-open card blocks every tap under it.
    GameObject* card = CreateUIObject("AppOpenAd", root->transform());
    OverlayRect(card)->Stretch();
    card->AddComponent<Image>()->color = Color(0.12f, 0.2f, 0.32f, 0.98f);
    AddAdLabel(card, "Title", "App open ad", 80, {0, 260}, {1000, 160}, Color::White());
    AddAdLabel(card, "Network", "LocalSecondAdNetwork test ad", 44, {0, 120}, {1000, 90}, Color(0.8f, 0.85f, 0.95f, 1));
    countdown_ = AddAdLabel(card, "Countdown", "", 48, {0, -40}, {1000, 100}, Color::White());
    Button* button = AddAdButton(card, "ContinueButton", "Continue to game", 46, {520, 140},
                                 [this] { CloseAppOpen(); });
    OverlayRect(button->gameObject())->setAnchoredPosition({0, -300});
    close_ = button;
    card->SetActive(false);
    appOpenView_ = card;

    EventSystem::current();
}

void LocalSecondAdNetwork::RefreshViews() {
    if (!root_) return;
    using namespace engine;
    const bool appOpen = showing_.lock() != nullptr;
    if (appOpenView_) appOpenView_->SetActive(appOpen);
    // Rounded up, so 4.2 seconds left reads "5s" and the text does not show 0 while time remains.
    if (appOpen && countdown_)
        countdown_->text = "Closes in " + std::to_string(static_cast<int>(std::ceil(appOpenLeft_))) + "s";

    // The newest loaded, shown banner is the one on screen; it pays once per fill.
    std::shared_ptr<Banner> onScreen;
    // No early exit: banners_ is in creation order, so the last match wins. That is the banner
    // created last, not the one filled last.
    for (auto& w : banners_)
        if (auto b = w.lock(); b && !b->destroyed && b->visible && b->state == Banner::State::Loaded) onScreen = b;
    if (bannerView_) bannerView_->SetActive(onScreen && !appOpen);
    // A banner covered by the app-open card is not paid yet; its impression waits until the card
    // is gone.
    if (!onScreen || appOpen) return;
    auto* canvas = root_->GetComponent<Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    const float d = DesktopScreenDensity(settings_.screenDensity);
    // The banner's height is in density-independent units: times d gives pixels, divided by the
    // canvas scale gives canvas units. Height 50 at d = 2.75 and scale 1 gives 137.5.
    if (bannerView_) OverlayRect(bannerView_.get())->setSizeDelta({0, static_cast<float>(onScreen->size.Height) * d / scale});
    if (!onScreen->paid) {
        onScreen->paid = true;
        std::weak_ptr<Banner> weak = onScreen;
        const AdValue value = Paid(settings_.secondNetworkBannerRevenue);
        Post([weak, value] {
            if (auto b = weak.lock(); b && !b->destroyed && b->OnAdPaid) b->OnAdPaid(value);
        });
    }
}

bool LocalSecondAdNetwork::IsBannerVisible() const {
    // Tells what the last refresh set, so a Hide or Destroy on the view shows here only after the
    // next refresh.
    return bannerView_ && bannerView_->activeSelf();
}
bool LocalSecondAdNetwork::IsAppOpenVisible() const {
    return appOpenView_ && appOpenView_->activeSelf();
}
engine::Button* LocalSecondAdNetwork::AppOpenCloseButton() const {
    return close_.get();
}

// ---------------------------------------------------------------------------- no network
std::shared_ptr<BannerView> NoSecondAdNetwork::CreateBannerView(const std::string&, AdSize, AdPosition) {
    // Callers get a real object and need no null check, but LoadAd here reports neither success
    // nor failure, so nothing may wait for its answer.
    struct Silent : BannerView {
        void LoadAd(const AdRequest&) override {}
        void Show() override {}
        void Hide() override {}
        void Destroy() override {}
        std::string ResponseInfo() const override { return ""; }
    };
    return std::make_shared<Silent>();
}

}  // namespace platform

