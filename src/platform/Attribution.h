#pragma once
// The attribution SDK's ad-revenue module.
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The mediation platform an ad-revenue report comes through.
enum class MediationNetwork { GoogleAdMob, ApplovinMax, Custom };
const char* ToString(MediationNetwork n);

using StringPairs = std::vector<std::pair<std::string, std::string>>;

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void StartAdRevenue() = 0;
    virtual void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                              double revenue, const std::string& currency, const StringPairs& additional) = 0;
};

// Desktop: each report is appended as one JSON line to <data dir>/attribution.jsonl:
//   {"frame":120,"network":"applovinmax","mediation":"ApplovinMax","revenue":0.01,
//    "currency":"USD","params":{"country":"US",...}}
class DesktopAttribution : public IAttribution {
public:
    void StartAdRevenue() override;
    void LogAdRevenue(const std::string& monetizationNetwork, MediationNetwork mediationNetwork,
                      double revenue, const std::string& currency, const StringPairs& additional) override;

    static std::string FilePath();
    bool started = false;
};

}  // namespace platform
