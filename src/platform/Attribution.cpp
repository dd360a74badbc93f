/*
 * Writes ad-revenue reports to a local JSON lines file, one line per report. StartAdRevenue only
 * announces the file in the log; LogAdRevenue does not depend on it and builds and appends its
 * line by itself.
 */
#include "platform/Attribution.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "platform/JsonLines.h"

namespace platform {

const char* ToString(MediationNetwork n) {
    switch (n) {
        case MediationNetwork::GoogleAdMob:
            return "GoogleAdMob";
        case MediationNetwork::ApplovinMax:
            return "ApplovinMax";
        case MediationNetwork::Custom:
            return "Custom";
    }
    return "";
}

std::string DesktopAttribution::FilePath() {
    return engine::Paths::DataDir() + "/attribution.jsonl";
}

void DesktopAttribution::StartAdRevenue() {
    // Repeated starts are harmless: the flag keeps the log message to one per instance.
    if (started) return;
    started = true;
    engine::Debug::Log("Attribution: ad revenue reports go to " + FilePath());
}

void DesktopAttribution::LogAdRevenue(const std::string& monetizationNetwork,
                                      MediationNetwork mediationNetwork, double revenue,
                                      const std::string& currency, const StringPairs& additional) {
    nlohmann::ordered_json line;
    line["frame"] = CurrentFrame();
    line["network"] = monetizationNetwork;
    line["mediation"] = ToString(mediationNetwork);
    line["revenue"] = revenue;
    line["currency"] = currency;
    // Made an object explicitly because a default json value is null: without extra pairs the line
    // still carries "params":{}. A key given twice keeps its last value.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (auto& [k, v] : additional) params[k] = v;
    line["params"] = std::move(params);
    AppendJsonLine(FilePath(), line);
}

}  // namespace platform
