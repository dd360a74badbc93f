#pragma once
// The bottom banner. The facade hides it while the MREC is shown and when ads are removed,
// and shows it again when the MREC goes.
#include <string>

#include "engine/content/Reflection.h"
#include "framework/Singletons/LazySingleton.h"

class BannerManager : public LazySingleton<BannerManager> {
    ENGINE_COMPONENT(BannerManager)
public:
    // Ad unit of the banner that loads next; the remote "banner_id" overwrites it.
    static std::string bannerId;

    bool isLoadedBannerAdmob = false;

    // The manager when one exists (none is created).
    static BannerManager* Existing();

    // Shows the banner if it has loaded; logs "Show Banner: " with the loaded flag.
    void Show();
    // Hides the banner and the facade's mediation banner.
    void HideBanner();
    bool IsReady() const { return isLoadedBannerAdmob; }

    static void Reflect(engine::TypeBuilder<BannerManager>&) {}
};
