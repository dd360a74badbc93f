#pragma once
// The ad unit ids of one platform (set in content: assets/AdConfig.json).
#include <string>

#include "engine/content/Reflection.h"

struct AdConfig {
    std::string bannerAdUnitId;
    std::string intersititialAdUnitId;
    std::string rewardAdUnitID;
    std::string mrecAdUnitId;

    // The ids with surrounding white space trimmed.
    std::string GetBannerAdUnit() const;
    std::string GetIntersititalAdUnit() const;
    std::string GetRewardAdUnitId() const;
    std::string GetMRectAdUnitId() const;

    static void Reflect(engine::TypeBuilder<AdConfig>& t);
};
