/*
 * Holds asynchronous requests until a test completes them, and records reported events and revenue
 * in order. Each asynchronous service has one pending slot, so a second request replaces the first
 * callback. Remote values pass through three stages: the service's own map, the fetched copy and
 * the active copy that lookups read.
 */
#include "platform/FakeServices.h"

#include <thread>

#include "platform/JsonLines.h"

namespace platform {

void FakeAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    ++checks;
    pending_ = std::move(done);
}

void FakeAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    sent.push_back({name, parameters, CurrentFrame()});
    if (journal) journal->push_back("analytics " + name);
}

bool FakeAnalytics::ResolveDependencies(DependencyStatus status, bool onWorkerThread) {
    if (!pending_) return false;
    auto done = std::move(pending_);
    // Emptied before the callback runs, so a new check started inside it stays pending afterwards.
    pending_ = nullptr;
    // The worker is joined before returning, so the locals it captures by reference outlive it and
    // the test sees its effects at once.
    if (onWorkerThread)
        std::thread([&] { done(status); }).join();
    else
        done(status);
    return true;
}

std::vector<std::string> FakeAnalytics::Names() const {
    std::vector<std::string> out;
    for (auto& s : sent) out.push_back(s.name);
    return out;
}

void FakeRemoteConfig::FetchAsync(double cacheExpirySeconds, std::function<void(FetchResult)> done) {
    ++fetches;
    lastCacheExpiry = cacheExpirySeconds;
    pending_ = std::move(done);
}

bool FakeRemoteConfig::CompleteFetch(FetchResult result, bool onWorkerThread) {
    if (!pending_) return false;
    // A snapshot: later edits to the service need another fetch. Any other status keeps the
    // previous copy.
    if (result.status == FetchStatus::Success) fetched_ = service;
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (onWorkerThread)
        std::thread([&] { done(result); }).join();
    else
        done(result);
    return true;
}

void FakeRemoteConfig::ActivateAsync() {
    ++activations;
    active_ = fetched_;
}

ConfigValue FakeRemoteConfig::GetValue(const std::string& key) const {
    // A key that is absent from the active copy yields a default-built value, even if it has been
    // fetched.
    auto it = active_.find(key);
    return it == active_.end() ? ConfigValue() : it->second;
}

void FakeAttribution::LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                                   double revenue, const std::string& currency,
                                   const StringPairs& additional) {
    reports.push_back({monetizationNetwork, mediationNetwork, revenue, currency, additional});
    if (journal) journal->push_back("attribution " + monetizationNetwork);
}

}  // namespace platform
