#pragma once
// The consent check at start-up: refresh the consent information, show the consent form where
// it is required, remember a refusal, then start the ads facade whatever the answer (what
// consent changes is what the ad SDKs read from the stored strings). Game time stands still
// from the check's start until it ends. Every SDK error ends the check as if consent were
// given, so a broken SDK never keeps the game waiting.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "framework/Singletons/LazySingleton.h"

// Levels at which a refused consent is asked again. JSON: {"levels": [3, 10]}.
struct UMPRequestAtLevel {
    std::vector<int> levels;
};

class UMPManager : public LazySingleton<UMPManager> {
    ENGINE_COMPONENT(UMPManager)
public:
    static constexpr const char* DontConsentKey = "isUserclickedDontConsent";
    static constexpr const char* TimeHold = "UMPManager.CheckUMP";  // game time stands still under it

    UMPRequestAtLevel requestLevels;
    bool isTest = false;
    std::vector<std::string> testDeviceHashIDs;
    std::function<void(bool)> complete;

    // The check is running (game time is held at 0 meanwhile).
    bool checking() const { return checking_; }

    static bool isUserclickedDontConsent();
    static void setUserclickedDontConsent(bool v);

    void CheckUMP(std::function<void(bool)> complete);
    void OnFinishCheckUMP(bool canShowAds);
    static bool isCMPConsent();
    void CheckResetAndRequestPopupCMP(int level);
    static void UpdateLevelFromFirebase(const std::string& json);

    static void Reflect(engine::TypeBuilder<UMPManager>& t);
    void Start() override;

private:
    void Finish(bool outcome);
    bool checking_ = false;
};
