#pragma once
// The second ad network (app-open, collapsible banner and native ads): its process-wide
// options and the paid-impression value it reports.
#include <cstdint>
#include <string>

namespace platform {

// A paid impression of the second network.
struct AdValue {
    int64_t Value = 0;  // micro-units of CurrencyCode
    std::string CurrencyCode = "USD";
    int Precision = 0;
};

class ISecondAdNetwork {
public:
    virtual ~ISecondAdNetwork() = default;
    // Whether the app is paused while it is in the background (honoured on iOS only).
    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    // Whether the network raises its ad events on the main loop.
    virtual void SetRaiseAdEventsOnMainThread(bool onMain) = 0;
};

// The desktop form keeps the options; its events always come on the main loop.
class LocalSecondAdNetwork : public ISecondAdNetwork {
public:
    void SetiOSAppPauseOnBackground(bool pause) override { pauseOnBackground = pause; }
    void SetRaiseAdEventsOnMainThread(bool onMain) override { eventsOnMainThread = onMain; }

    bool pauseOnBackground = false;
    bool eventsOnMainThread = false;
};

}  // namespace platform
