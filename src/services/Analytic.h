#pragma once
// The game's analytics and the owner of the remote configuration. Game events are queued and
// handed to the analytics SDK one per frame, oldest first, once the SDK is ready; nothing is
// queued while the player's level is above StopEventLevel. When the SDK is ready the remote
// configuration is fetched once and its values written to the game's tuning fields:
//   "capping_time"               -> Ads::CappingTime (seconds, 0 or more)
//   "can_watch_ads_to_use_skill" -> UISkill::CanWatchAdsToUseSkill
//   "increatement_hole_time"     -> HoleRemoteValues::remoteIncreatemenTime (whole seconds)
//   "banner_id"                  -> BannerManager::bannerId
// A key the service does not hold keeps the field's value; a value of the wrong type (or a
// negative or non-finite capping time) is logged with the source and the key, and ignored.
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "framework/Singletons/LazySingleton.h"
#include "game/data/GameSignal.h"
#include "platform/Analytics.h"
#include "platform/RemoteConfig.h"

class Analytic : public LazySingleton<Analytic> {
    ENGINE_COMPONENT(Analytic)
public:
    struct EventData {
        std::string EventName;
        std::vector<platform::AnalyticsParameter> Parameters;  // empty: sent by name alone
    };

    // Raised (on the main loop) after the remote values were applied.
    static GameSignal OnDataFetched;
    static constexpr int StopEventLevel = 40;
    static constexpr const char* CAPPING_TIME = "capping_time";
    static constexpr const char* CAN_WATCH_ADS_TO_USE_SKILL = "can_watch_ads_to_use_skill";
    static constexpr const char* INCREATEMENT_HOLE_TIME = "increatement_hole_time";
    static constexpr const char* BANNER_ID = "banner_id";

    bool ready = false;
    std::queue<EventData> eventDatas;

    // Queues a game event (creating the facade on first use).
    static void LogEvent(const std::string& eventName);
    void logEvent(const std::string& eventName);
    // Starts the remote fetch; its values are applied in a later frame's Update.
    void FetchRemoteConfig();

    static void Reflect(engine::TypeBuilder<Analytic>&) {}
    void Start() override;
    void Update() override;

private:
    // Worker threads only drop results here; Update applies them, so tuning fields stay lock-free.
    struct Handoff {
        std::mutex mutex;
        std::optional<platform::DependencyStatus> dependencies;
        std::optional<platform::FetchResult> fetch;
    };
    void OnDependencies(platform::DependencyStatus status);
    void OnFetched(const platform::FetchResult& result);
    void ApplyRemoteValues();

    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
};
