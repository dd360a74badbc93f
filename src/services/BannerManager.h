#pragma once
// The bottom banner: a collapsible adaptive banner of the second ad network, thrown away and
// loaded afresh on every RequestBanner (each screen change), falling back to the facade's
// mediation banner when it fails. The facade hides it while the MREC is shown and when ads
// are removed, and shows it again when the MREC goes.
//
// Made in code: the editor settings come from assets/BannerManager.json.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Routine.h"
#include "framework/Singletons/LazySingleton.h"
#include "platform/SecondAdNetwork.h"

class BannerManager : public LazySingleton<BannerManager> {
    ENGINE_COMPONENT(BannerManager)
public:
    // ---- content
    std::string androidId;
    bool usingTestID = false;
    std::string TestID = "local-second-banner-test";
    platform::AdPosition adPosition = platform::AdPosition::Bottom;
    bool useCollapse = true;
    bool hideOnLoaded = false;
    std::vector<std::string> testDevices;

    // Ad unit of the banner that loads next; the remote "banner_id" overwrites it.
    static std::string bannerId;

    // ---- state
    std::shared_ptr<platform::BannerView> _bannerView;
    bool isLoadedBannerAdmob = false;
    engine::Coroutine initRoutine;

    // The manager when one exists (none is created).
    static BannerManager* Existing();

    // Destroys the banner and loads a fresh one (nothing once ads are removed); a failed load
    // falls back to the mediation banner.
    void RequestBanner();
    // Shows the banner if it has loaded; logs "Show Banner: " with the loaded flag.
    void Show();
    // Hides the banner and the facade's mediation banner.
    void HideBanner();
    bool IsReady() const { return _bannerView && isLoadedBannerAdmob; }
    // Destroys the current view and creates and loads one; `complete` gets whether it loaded.
    void LoadBanner(const std::string& id, std::function<void(bool)> complete);

    // Ids of the collapsible requests so far, oldest first (for the log and tests).
    const std::vector<std::string>& RequestIds() const { return requestIds_; }

    static void Reflect(engine::TypeBuilder<BannerManager>& t);
    void Init() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Routine LoadSequence();
    int fetchedToken_ = 0;
    std::vector<std::string> requestIds_;
};

// A new random (version 4) GUID in its standard hyphenated form.
std::string NewGuid();
