#pragma once
// The battle's skill buttons.
class UISkill {
public:
    // A cooling-down skill offers an ad to fire it now; the remote "can_watch_ads_to_use_skill".
    static inline bool CanWatchAdsToUseSkill = false;
};
