/*
 * Writes analytics events to a local JSON lines file, one line per event. The dependency check
 * reports Available from a thread of its own, so `done` must cope with running off the caller's
 * thread. The threads stay in a mutex-guarded list until the destructor joins them.
 */
#include "platform/Analytics.h"

#include "engine/core/Paths.h"
#include "platform/JsonLines.h"

namespace platform {

const char* ToString(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown";
}

DesktopAnalytics::~DesktopAnalytics() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Destroying a std::thread that is still joinable terminates the program, so destruction waits
    // here for running `done` callbacks.
    for (auto& t : workers_)
        if (t.joinable()) t.join();
}

void DesktopAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

std::string DesktopAnalytics::FilePath() {
    return engine::Paths::DataDir() + "/analytics.jsonl";
}

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::ordered_json line;
    line["frame"] = CurrentFrame();
    line["event"] = name;
    if (!parameters.empty()) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        // Visiting keeps the value's own type: int64_t 3 is written as 3, the string "3" in
        // quotes. A repeated name overwrites the earlier value.
        for (auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
        line["params"] = std::move(params);
    }
    AppendJsonLine(FilePath(), line);
}

}  // namespace platform
