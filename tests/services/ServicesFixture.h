#pragma once
// A headless world with scriptable ad, analytics, remote-config and attribution SDKs
// installed, and helpers to bring the ads facade up.
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Time.h"
#include "platform/FakeAdMediation.h"
#include "platform/FakeSecondAdNetwork.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"
#include "services/Ads.h"

namespace services_test {

using platform::AdFormat;

class ServicesTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallFakes();
    }
    void InstallFakes() {
        using platform::Platform;
        mediation = Platform::Install(std::make_unique<platform::FakeAdMediation>());
        second = Platform::Install(std::make_unique<platform::FakeSecondAdNetwork>());
        analytics = Platform::Install(std::make_unique<platform::FakeAnalytics>());
        remote = Platform::Install(std::make_unique<platform::FakeRemoteConfig>());
        attribution = Platform::Install(std::make_unique<platform::FakeAttribution>());
        analytics->journal = &journal;
        attribution->journal = &journal;
    }
    // The facade created, started (one frame) and, when `init`, initialised with its first
    // interstitial and rewarded video loaded.
    Ads* StartAds(bool init = true) {
        Ads* ads = Ads::Instance();
        RunFrames(1);
        if (init) {
            ads->Initialize(true);
            mediation->FireSdkInitialized();
            mediation->FireLoaded(AdFormat::Interstitial);
            mediation->FireLoaded(AdFormat::Rewarded);
        }
        return ads;
    }
    // Runs frames until pred holds, for work that ends on another thread: false after
    // `seconds` of wall-clock time.
    bool RunUntilDone(const std::function<bool()>& pred, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > until) return false;
            RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void WriteDataFile(const std::string& name, const std::string& text) {
        std::ofstream(dataDir / name) << text;
    }
    std::vector<std::string> ReadLines(const std::string& name) {
        std::ifstream in(dataDir / name);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    platform::FakeAdMediation* mediation = nullptr;
    platform::FakeSecondAdNetwork* second = nullptr;
    platform::FakeAnalytics* analytics = nullptr;
    platform::FakeRemoteConfig* remote = nullptr;
    platform::FakeAttribution* attribution = nullptr;
    std::vector<std::string> journal;
};

}  // namespace services_test
