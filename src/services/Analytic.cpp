/*
 * Carries game events and remote settings between the main loop and SDK callbacks that may run on
 * other threads. Start asks for the dependency check; its callback and the fetch's store a result
 * in the shared Handoff, and Update takes the results out and acts on them. A good dependency
 * status starts the fetch and sets ready, which lets the event queue drain; events logged earlier
 * wait in eventDatas. A finished fetch, failed or not, leads to ApplyRemoteValues and then to
 * OnDataFetched.
 */
#include "services/Analytic.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/data/Profile.h"
#include "game/hole/HoleRemote.h"
#include "game/skills/UISkill.h"
#include "platform/Platform.h"
#include "services/Ads.h"
#include "services/BannerManager.h"

GameSignal Analytic::OnDataFetched;

namespace {
// The fields the remote configuration writes go back to their first-run values with the world.
const bool registeredReset = [] {
    // Registered from the initializer of a constant, so the reset is in place without a call from
    // elsewhere.
    engine::StaticResets::Register([] {
        Analytic::OnDataFetched.Clear();
        UISkill::CanWatchAdsToUseSkill = false;
        HoleRemoteValues::remoteIncreatemenTime = 5;
    });
    return true;
}();

// Stream formatting keeps the log text short: 30 prints as 30, where std::to_string would give
// 30.000000.
std::string Show(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void Analytic::LogEvent(const std::string& eventName) {
    Instance()->logEvent(eventName);
}

void Analytic::logEvent(const std::string& eventName) {
    // Level 40 still logs and 41 does not. With no Profile in the world the event is queued.
    // Update does not look at the level, so events queued earlier still go out.
    if (const Profile* p = engine::World::Get().FindObjectOfType<Profile>(); p && p->Level() > StopEventLevel)
        return;
    eventDatas.push(EventData{eventName, {}});
}

void Analytic::Start() {
    engine::Debug::Log("analytic start ");
    // The callback holds a weak reference, so an answer that comes after this component is gone
    // finds no Handoff and is dropped.
    std::weak_ptr<Handoff> handoff = handoff_;
    platform::Platform::Analytics().CheckAndFixDependenciesAsync(
        [handoff](platform::DependencyStatus status) {
            if (auto h = handoff.lock()) {
                std::lock_guard<std::mutex> lock(h->mutex);
                h->dependencies = status;
            }
        });
}

void Analytic::FetchRemoteConfig() {
    std::weak_ptr<Handoff> handoff = handoff_;
    platform::Platform::RemoteConfig().FetchAsync(0, [handoff](platform::FetchResult result) {
        if (auto h = handoff.lock()) {
            // The slot holds one result: a second one that arrives before the next Update replaces
            // the first.
            std::lock_guard<std::mutex> lock(h->mutex);
            h->fetch = std::move(result);
        }
    });
}

void Analytic::Update() {
    std::optional<platform::DependencyStatus> dependencies;
    std::optional<platform::FetchResult> fetch;
    {
        // Swapping with empty optionals takes the results and clears the slots in one step, so a
        // result is handled once. The handlers run after the lock is released, because
        // OnDependencies starts a fetch whose callback takes this same non-recursive mutex.
        std::lock_guard<std::mutex> lock(handoff_->mutex);
        dependencies.swap(handoff_->dependencies);
        fetch.swap(handoff_->fetch);
    }
    // Comes before the queue check below, so the first event can leave in the same frame that
    // ready is set.
    if (dependencies) OnDependencies(*dependencies);
    if (fetch) OnFetched(*fetch);

    // One queued event per frame.
    if (!ready || eventDatas.empty()) return;
    EventData e = std::move(eventDatas.front());
    eventDatas.pop();
    auto& analytics = platform::Platform::Analytics();
    if (!e.Parameters.empty())
        analytics.LogEvent(e.EventName, e.Parameters);
    else
        analytics.LogEvent(e.EventName);
    engine::Debug::Log("analytic log event: " + e.EventName);
}

void Analytic::OnDependencies(platform::DependencyStatus status) {
    // Any other status leaves ready false: events stay queued and no fetch is started from here.
    if (status != platform::DependencyStatus::Available) {
        engine::Debug::LogError(std::string("Could not resolve all analytics dependencies: ") +
                                platform::ToString(status));
        return;
    }
    engine::Debug::Log("analytic ready");
    FetchRemoteConfig();
    ready = true;
}

void Analytic::OnFetched(const platform::FetchResult& result) {
    if (result.status != platform::FetchStatus::Success) {
        if (!result.error.empty()) engine::Debug::LogError(result.error);
        engine::Debug::Log("Log::: Fetch Remote Config: Failed........");
    } else {
        engine::Debug::Log("Log::: Fetch Remote Config: Completed........");
    }
    // The values read are those active now, which may be an earlier fetch's.
    platform::Platform::RemoteConfig().ActivateAsync();
    // Reached after a failed fetch too, so values activated earlier still apply. The fields are
    // written before the signal, so its listeners already see the new values.
    ApplyRemoteValues();
    OnDataFetched.Invoke();
    engine::Debug::Log("remote banner: " + BannerManager::bannerId);
}

// Treats the keys one by one, so a rejected value does not stop the ones after it.
void Analytic::ApplyRemoteValues() {
    auto& rc = platform::Platform::RemoteConfig();
    const std::string source = rc.SourceName();
    auto reject = [&](const char* key, const platform::ConfigValue& v, const char* expected,
                      const std::string& kept) {
        engine::Debug::LogError(source + ": \"" + key + "\" is " + v.Describe() + ", expected " + expected +
                                "; keeping " + kept);
    };

    if (auto v = rc.GetValue(CAPPING_TIME); !v.IsMissing()) {
        const auto d = v.AsDouble();
        // A value that is not a number becomes NAN, fails isfinite and is rejected like a negative
        // one; 0 is accepted.
        const float seconds = d ? static_cast<float>(*d) : NAN;
        if (std::isfinite(seconds) && seconds >= 0)
            Ads::CappingTime = seconds;
        else
            reject(CAPPING_TIME, v, "a number of seconds, 0 or more", Show(Ads::CappingTime));
    }
    if (auto v = rc.GetValue(CAN_WATCH_ADS_TO_USE_SKILL); !v.IsMissing()) {
        if (auto b = v.AsBool())
            UISkill::CanWatchAdsToUseSkill = *b;
        else
            reject(CAN_WATCH_ADS_TO_USE_SKILL, v, "true or false",
                   UISkill::CanWatchAdsToUseSkill ? "true" : "false");
    }
    if (auto v = rc.GetValue(INCREATEMENT_HOLE_TIME); !v.IsMissing()) {
        const auto n = v.AsLong();
        // The range is checked before the cast to int, so 2147483648 is rejected and not cut down
        // to another number.
        if (n && *n >= INT_MIN && *n <= INT_MAX)
            HoleRemoteValues::remoteIncreatemenTime = static_cast<int>(*n);
        else
            reject(INCREATEMENT_HOLE_TIME, v, "a whole number of seconds",
                   std::to_string(HoleRemoteValues::remoteIncreatemenTime));
    }
    if (auto v = rc.GetValue(BANNER_ID); !v.IsMissing()) {
        if (auto s = v.AsString())
            BannerManager::bannerId = *s;
        else
            reject(BANNER_ID, v, "a string", "\"" + BannerManager::bannerId + "\"");
    }
}

ENGINE_REGISTER_TYPE(Analytic)
