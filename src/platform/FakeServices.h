#pragma once
// Scriptable analytics, remote configuration, attribution and haptics for tests. The asynchronous
// steps wait until the test completes them (on its own thread, or on a worker thread to
// exercise the hand-over). Reports can go to a shared journal to check their order across
// services.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/Haptics.h"
#include "platform/RemoteConfig.h"
#include "platform/WebRequest.h"

namespace platform {

class FakeAnalytics : public IAnalytics {
public:
    struct Sent {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
        long long frame = -1;
    };
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    // Ends the pending dependency check; false when none is pending.
    bool ResolveDependencies(DependencyStatus status, bool onWorkerThread = false);
    std::vector<std::string> Names() const;

    std::vector<Sent> sent;
    int checks = 0;
    std::vector<std::string>* journal = nullptr;  // gets "analytics <name>"

private:
    std::function<void(DependencyStatus)> pending_;
};

class FakeRemoteConfig : public IRemoteConfig {
public:
    void FetchAsync(double cacheExpirySeconds, std::function<void(FetchResult)> done) override;
    void ActivateAsync() override;
    ConfigValue GetValue(const std::string& key) const override;
    std::string SourceName() const override { return "fake remote config"; }

    // Ends the pending fetch; false when none is pending.
    bool CompleteFetch(FetchResult result = {}, bool onWorkerThread = false);

    // What the service holds; a fetch brings it in, activation makes it active.
    std::map<std::string, ConfigValue> service;
    int fetches = 0;
    int activations = 0;
    double lastCacheExpiry = -1;

private:
    std::function<void(FetchResult)> pending_;
    std::map<std::string, ConfigValue> fetched_, active_;
};

class FakeAttribution : public IAttribution {
public:
    struct Report {
        std::string network;
        MediationNetwork mediation;
        double revenue;
        std::string currency;
        StringPairs additional;
    };
    void StartAdRevenue() override { ++starts; }
    void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                      double revenue, const std::string& currency, const StringPairs& additional) override;

    std::vector<Report> reports;
    int starts = 0;
    std::vector<std::string>* journal = nullptr;  // gets "attribution <network>"
};

// Records what was asked: "light", "medium", "heavy", "vibrate", "vibrate 100",
// "vibrate pattern", "cancel".
class FakeHaptics : public IHaptics {
public:
    void Play(HapticEffect effect) override { calls.push_back(ToString(effect)); }
    void Vibrate() override { calls.push_back("vibrate"); }
    void Vibrate(long long milliseconds) override { calls.push_back("vibrate " + std::to_string(milliseconds)); }
    void Vibrate(const std::vector<long long>&, int) override { calls.push_back("vibrate pattern"); }
    void Cancel() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

// Web requests that wait for the test's answer: Answer("") is a reply, Answer("why") an error.
// With `answerAtOnce` set, every request ends at once with that error text ("" = a reply).
class FakeWebRequest : public IWebRequest {
public:
    struct Request {
        std::string url;
        int timeout;
        std::shared_ptr<WebRequestHandle> handle;
    };
    std::shared_ptr<WebRequestHandle> Get(const std::string& url, int timeoutSeconds) override {
        auto h = std::make_shared<WebRequestHandle>();
        requests.push_back({url, timeoutSeconds, h});
        if (answerAtOnce) h->Finish(*answerAtOnce);
        return h;
    }
    // Ends the oldest unanswered request; false when none waits.
    bool Answer(const std::string& error) {
        for (auto& r : requests)
            if (!r.handle->Done()) {
                r.handle->Finish(error);
                return true;
            }
        return false;
    }
    std::vector<Request> requests;
    std::optional<std::string> answerAtOnce;
};

}  // namespace platform
