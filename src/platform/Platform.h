#pragma once
// Where the game reaches the phone facilities. Each one is created on first use in its
// desktop form, unless the app (or a test) installs another first; all go back to that
// state when the world is destroyed.
//   platform::Platform::SetAdMediation(platform::CreateDesktopAdMediation(!options.noAds));
#include <memory>
#include <type_traits>

#include "platform/AdMediation.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/Haptics.h"
#include "platform/Notifications.h"
#include "platform/RemoteConfig.h"
#include "platform/SecondAdNetwork.h"
#include "platform/WebRequest.h"

namespace platform {

class Platform {
public:
    static IAdMediation& AdMediation();
    // The installed mediation SDK, without creating one.
    static IAdMediation* FindAdMediation();
    static void SetAdMediation(std::unique_ptr<IAdMediation> m);

    static ISecondAdNetwork& SecondAdNetwork();
    static void SetSecondAdNetwork(std::unique_ptr<ISecondAdNetwork> n);

    static IAnalytics& Analytics();
    static void SetAnalytics(std::unique_ptr<IAnalytics> a);

    static IRemoteConfig& RemoteConfig();
    static void SetRemoteConfig(std::unique_ptr<IRemoteConfig> r);

    static IAttribution& Attribution();
    static void SetAttribution(std::unique_ptr<IAttribution> a);

    static IHaptics& Haptics();
    static void SetHaptics(std::unique_ptr<IHaptics> h);

    static INotifications& Notifications();
    static void SetNotifications(std::unique_ptr<INotifications> n);

    static IAppReview& AppReview();
    static void SetAppReview(std::unique_ptr<IAppReview> r);

    static IWebRequest& WebRequest();
    static void SetWebRequest(std::unique_ptr<IWebRequest> w);

    // Installs a facility and returns it, for tests that script it:
    //   auto* ads = platform::Platform::Install(std::make_unique<platform::FakeAdMediation>());
    template <class T>
    static T* Install(std::unique_ptr<T> f) {
        T* raw = f.get();
        if constexpr (std::is_base_of_v<IAdMediation, T>)
            SetAdMediation(std::move(f));
        else if constexpr (std::is_base_of_v<ISecondAdNetwork, T>)
            SetSecondAdNetwork(std::move(f));
        else if constexpr (std::is_base_of_v<IAnalytics, T>)
            SetAnalytics(std::move(f));
        else if constexpr (std::is_base_of_v<IRemoteConfig, T>)
            SetRemoteConfig(std::move(f));
        else if constexpr (std::is_base_of_v<IHaptics, T>)
            SetHaptics(std::move(f));
        else if constexpr (std::is_base_of_v<INotifications, T>)
            SetNotifications(std::move(f));
        else if constexpr (std::is_base_of_v<IAppReview, T>)
            SetAppReview(std::move(f));
        else if constexpr (std::is_base_of_v<IWebRequest, T>)
            SetWebRequest(std::move(f));
        else
            SetAttribution(std::move(f));
        return raw;
    }
};

// The desktop mediation: the local ad network, or (withAds false) the run without any ad SDK.
std::unique_ptr<IAdMediation> CreateDesktopAdMediation(bool withAds);
// The desktop second network: the local one, or (withAds false) none.
std::unique_ptr<ISecondAdNetwork> CreateDesktopSecondAdNetwork(bool withAds);

}  // namespace platform
