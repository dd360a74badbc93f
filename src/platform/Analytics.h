#pragma once
// The analytics SDK: a dependency check that completes on another thread, then named events
// with or without parameters.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double, int64_t> value;

    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    bool operator==(const AnalyticsParameter&) const = default;
};

enum class DependencyStatus { Available, UnavailableMissing, UnavailableUpdateRequired, UnavailableOther };
const char* ToString(DependencyStatus s);

class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // `done` runs once the check ends, possibly on another thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// Desktop: the dependencies are always there (the check answers from a worker thread);
// every event is appended as one JSON line to <data dir>/analytics.jsonl:
//   {"frame":120,"event":"ad_impression","params":{"ad_platform":"AppLovin",...}}
class DesktopAnalytics : public IAnalytics {
public:
    ~DesktopAnalytics() override;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    static std::string FilePath();

private:
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
