#pragma once
// Paid ad impressions to analytics ("ad_impression") and to the attribution SDK's revenue
// reports. Sent straight to the SDKs: not queued and not cut off by the player's level.
#include <string>

#include "platform/AdMediation.h"
#include "platform/SecondAdNetwork.h"

class TrackRevenueUtils {
public:
    // A mediation impression; nothing without impression data.
    static void SendRevenueMAXToAppFlyers(const platform::AdInfo* impressionData);
    static void SendRevenueMAXToFirebase(const platform::AdInfo* impressionData);
    // A second-network impression (app-open "openads_admob", banner "banner_admob", native
    // "native_banner").
    static void SendAdmodValueToFirebase(const platform::AdValue& adValue);
    static void SendRevenueAdmobOpenAdToAppFlyer(const platform::AdValue& adValue, const std::string& adUnit);
};
