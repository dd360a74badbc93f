#pragma once
// One loaded native ad as the cache keeps it, and the one-shot countdown the loaders use.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/SecondAdNetwork.h"

struct NativeAdsInfo {
    using Clock = std::chrono::system_clock;

    int nativeAdsID = 0;  // running number given by the cache
    std::shared_ptr<platform::NativeAd> nativeAd;
    Clock::time_point dateTime{};  // local time it loaded
    bool recordImpression = false;  // an impression was paid
    int countTimesFillToUI = 0;     // views it was put into
    bool showing = false;           // a view shows it now

    void DestroyNativeAds() {
        if (nativeAd) nativeAd->Destroy();
    }
    void SetRecordImpression() { recordImpression = true; }
    void SetTimesFillToUI() { ++countTimesFillToUI; }
    void SetShowing(bool value) { showing = value; }
    // Paid for or shown more than once: not handed out again.
    bool Old() const { return recordImpression || countTimesFillToUI > 1; }
};

using NativeAdsInfoPtr = std::shared_ptr<NativeAdsInfo>;

// Counts down once from maxTime when armed, then calls onComplete and stops until re-armed.
struct NativeAdsSlowUpdate {
    float curTime = -1;  // negative: not running
    float maxTime = 0;
    bool isBusy = false;
    std::function<void()> onComplete;
    bool unscaledTime = false;  // real time rather than game time

    void ResetTime() { curTime = maxTime; }
    void Cancel() {
        curTime = -1;
        isBusy = false;
    }
    void Update(float gameDelta, float realDelta) {
        if (curTime < 0) return;
        curTime -= unscaledTime ? realDelta : gameDelta;
        isBusy = true;
        if (curTime < 0) {
            isBusy = false;
            if (onComplete) onComplete();
        }
    }
};
