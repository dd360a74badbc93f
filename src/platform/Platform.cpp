/*
 * Holds the one current implementation of each phone facility and hands out references to it. A
 * getter fills an empty slot with the desktop default, while a setter replaces the slot and
 * destroys what was there, so references taken earlier must not be used afterwards. The slots have
 * no lock of their own. The world's static reset empties them all, and the next getter starts
 * afresh.
 */
#include "platform/Platform.h"
#include "platform/LocalSecondAdNetwork.h"

#include "engine/core/World.h"
#include "platform/LocalAdNetwork.h"

namespace platform {

namespace {

// An empty pointer means nothing is installed yet. A reset assigns the members in the order
// declared here, so that is also the order in which the old objects are destroyed.
struct Installed {
    std::unique_ptr<IAdMediation> adMediation;
    std::unique_ptr<ISecondAdNetwork> secondAdNetwork;
    std::unique_ptr<IAnalytics> analytics;
    std::unique_ptr<IRemoteConfig> remoteConfig;
    std::unique_ptr<IAttribution> attribution;
    std::unique_ptr<IHaptics> haptics;
    std::unique_ptr<INotifications> notifications;
    std::unique_ptr<IAppReview> appReview;
    std::unique_ptr<IWebRequest> webRequest;
};

// The slots and their reset hook are both set up by the first call.
Installed& S() {
    static Installed s;
    // A static initializer runs once, so the hook is registered once. The hook calls S() itself
    // and must therefore not run until this initializer has finished.
    static bool registered = [] {
        // Analytics and remote config join their worker threads as they go.
        engine::StaticResets::Register([] { S() = Installed{}; });
        return true;
    }();
    (void)registered;
    return s;
}

template <class I, class D>
I& Get(std::unique_ptr<I>& slot) {
    if (!slot) slot = std::make_unique<D>();
    return *slot;
}

}  // namespace

IAdMediation& Platform::AdMediation() {
    auto& s = S();
    if (!s.adMediation) s.adMediation = CreateDesktopAdMediation(true);
    return *s.adMediation;
}
// Null until something is installed or AdMediation() has been called.
IAdMediation* Platform::FindAdMediation() {
    return S().adMediation.get();
}
// Passing null empties the slot, so the next AdMediation() call builds the default with ads.
void Platform::SetAdMediation(std::unique_ptr<IAdMediation> m) {
    S().adMediation = std::move(m);
}

ISecondAdNetwork& Platform::SecondAdNetwork() {
    return Get<ISecondAdNetwork, LocalSecondAdNetwork>(S().secondAdNetwork);
}
void Platform::SetSecondAdNetwork(std::unique_ptr<ISecondAdNetwork> n) {
    S().secondAdNetwork = std::move(n);
}

IAnalytics& Platform::Analytics() {
    return Get<IAnalytics, DesktopAnalytics>(S().analytics);
}
void Platform::SetAnalytics(std::unique_ptr<IAnalytics> a) {
    S().analytics = std::move(a);
}

IRemoteConfig& Platform::RemoteConfig() {
    return Get<IRemoteConfig, DesktopRemoteConfig>(S().remoteConfig);
}
// Replacing a DesktopRemoteConfig waits here for its fetch threads, which its destructor joins.
void Platform::SetRemoteConfig(std::unique_ptr<IRemoteConfig> r) {
    S().remoteConfig = std::move(r);
}

IAttribution& Platform::Attribution() {
    return Get<IAttribution, DesktopAttribution>(S().attribution);
}
void Platform::SetAttribution(std::unique_ptr<IAttribution> a) {
    S().attribution = std::move(a);
}

IHaptics& Platform::Haptics() {
    return Get<IHaptics, DesktopHaptics>(S().haptics);
}
void Platform::SetHaptics(std::unique_ptr<IHaptics> h) {
    S().haptics = std::move(h);
}

// A fresh DesktopNotifications, as after a reset, reads the pending ones back from its file on
// first use.
INotifications& Platform::Notifications() {
    return Get<INotifications, DesktopNotifications>(S().notifications);
}
void Platform::SetNotifications(std::unique_ptr<INotifications> n) {
    S().notifications = std::move(n);
}

// The request counter lives in the object, so a new one numbers its tokens from 1 again.
IAppReview& Platform::AppReview() {
    return Get<IAppReview, DesktopAppReview>(S().appReview);
}
void Platform::SetAppReview(std::unique_ptr<IAppReview> r) {
    S().appReview = std::move(r);
}

IWebRequest& Platform::WebRequest() {
    return Get<IWebRequest, SocketWebRequest>(S().webRequest);
}
void Platform::SetWebRequest(std::unique_ptr<IWebRequest> w) {
    S().webRequest = std::move(w);
}

// Running without ads needs a real object: an empty slot would make the getter create the network
// with ads.
std::unique_ptr<ISecondAdNetwork> CreateDesktopSecondAdNetwork(bool withAds) {
    if (!withAds) return std::make_unique<NoSecondAdNetwork>();
    return std::make_unique<LocalSecondAdNetwork>();
}

std::unique_ptr<IAdMediation> CreateDesktopAdMediation(bool withAds) {
    if (!withAds) return std::make_unique<NoAdMediation>();
    return std::make_unique<LocalAdNetwork>();
}

}  // namespace platform
