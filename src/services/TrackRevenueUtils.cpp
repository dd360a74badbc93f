/*
 * Reports one paid ad impression per call, either to analytics as an "ad_impression" event or to
 * the attribution SDK as ad revenue. The methods share no state and do not call one another, so a
 * caller wanting both reports makes both calls. AdInfo revenue is sent without scaling, while
 * AdValue amounts are divided by a million here first. All reports are labelled USD.
 */
#include "services/TrackRevenueUtils.h"

#include "engine/core/Log.h"
#include "platform/Platform.h"

using platform::AnalyticsParameter;

void TrackRevenueUtils::SendRevenueMAXToAppFlyers(const platform::AdInfo* impressionData) {
    // Without impression data nothing is sent, not even a report of zero revenue.
    if (!impressionData) return;
    const double revenue = impressionData->revenue;
    engine::Debug::Log("SendRevenueMAXToAppFlyers revenue: " + std::to_string(revenue));
    platform::Platform::Attribution().LogAdRevenue(
        "applovinmax", platform::MediationNetwork::ApplovinMax, revenue, "USD",
        {{"country", platform::Platform::AdMediation().CountryCode()},
         {"ad_unit", impressionData->adUnitIdentifier},
         {"placement", impressionData->placement}});
}

void TrackRevenueUtils::SendRevenueMAXToFirebase(const platform::AdInfo* impressionData) {
    if (!impressionData) return;
    // The value passes through float, so it keeps about seven significant digits, fewer than the
    // double sent to attribution.
    platform::Platform::Analytics().LogEvent(
        "ad_impression",
        {AnalyticsParameter("ad_platform", "AppLovin"),
         AnalyticsParameter("ad_source", impressionData->networkName),
         AnalyticsParameter("ad_unit_name", impressionData->adUnitIdentifier),
         AnalyticsParameter("ad_format", impressionData->format),
         AnalyticsParameter("value", static_cast<double>(static_cast<float>(impressionData->revenue))),
         AnalyticsParameter("country", platform::Platform::AdMediation().CountryCode()),
         AnalyticsParameter("currency", "USD")});
}

void TrackRevenueUtils::SendAdmodValueToFirebase(const platform::AdValue& adValue) {
    // A Value of 2500 becomes 0.0025.
    const float value = static_cast<float>(adValue.Value) / 1000000.0f;
    platform::Platform::Analytics().LogEvent(
        "ad_impression",
        {AnalyticsParameter("ad_platform", "ADMOD"), AnalyticsParameter("ad_source", "admob"),
         AnalyticsParameter("ad_unit_name", "openapp"), AnalyticsParameter("ad_format", "DeafaultOpenApp"),
         AnalyticsParameter("value", static_cast<double>(value)), AnalyticsParameter("currency", "USD")});
}

void TrackRevenueUtils::SendRevenueAdmobOpenAdToAppFlyer(const platform::AdValue& adValue,
                                                         const std::string& adUnit) {
    // Same scaling as for analytics, but done in double throughout.
    const double revenue = static_cast<double>(adValue.Value) / 1000000.0;
    platform::Platform::Attribution().LogAdRevenue("admob", platform::MediationNetwork::GoogleAdMob, revenue,
                                                   "USD", {{"ad_unit", adUnit}});
}
