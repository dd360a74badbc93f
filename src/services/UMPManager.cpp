/*
 * Runs the consent check as a chain of SDK callbacks: update the information, show the form if
 * required, then read the stored consent string. As long as the manager lives, each branch of the
 * chain ends in Finish, which passes the outcome to the callback kept in complete. For the checks
 * started here that is OnFinishCheckUMP, which lets game time run again and starts the ads. A
 * refusal is kept in PlayerPrefs, where CheckResetAndRequestPopupCMP finds it at later levels.
 */
#include "services/UMPManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/PlayerPrefsNative.h"
#include "platform/ConsentSdk.h"
#include "services/Ads.h"

void UMPManager::Reflect(engine::TypeBuilder<UMPManager>& t) {
    t.Field("isTest", &UMPManager::isTest).Field("testDeviceHashIDs", &UMPManager::testDeviceHashIDs);
}

bool UMPManager::isUserclickedDontConsent() { return engine::PlayerPrefs::GetInt(DontConsentKey, 0) == 1; }
void UMPManager::setUserclickedDontConsent(bool v) { engine::PlayerPrefs::SetInt(DontConsentKey, v ? 1 : 0); }

void UMPManager::Start() {
    CheckUMP([this](bool canShowAds) { OnFinishCheckUMP(canShowAds); });
}

void UMPManager::CheckUMP(std::function<void(bool)> done) {
    platform::IConsentSdk* sdk = platform::Consent::Find();
    if (!sdk) {
        // The development run without a consent SDK: nothing to ask.
        if (done) done(true);
        return;
    }
    // The callback, flag and time hold are set before the request goes out, so they are ready even
    // if the SDK answers at once.
    complete = std::move(done);
    checking_ = true;
    // Finish does not release this hold. The callback given to CheckUMP has to, as
    // OnFinishCheckUMP does, or game time stays stopped.
    engine::Time::Hold(TimeHold);
    platform::ConsentRequest request;
    if (isTest) {
        sdk->Reset();
        request.debugGeographyEea = true;
        request.testDeviceHashedIds = testDeviceHashIDs;
    }
    // The SDK may answer after the manager is destroyed, so the callbacks test this Ref before
    // touching it.
    engine::Ref<UMPManager> self(this);
    sdk->RequestConsentInfoUpdate(request, [self](std::optional<platform::ConsentError> error) {
        if (!self) return;
        if (error) {
            engine::Debug::Log("UMP: consent info update failed: " + error->message);
            self->Finish(true);
            return;
        }
        platform::IConsentSdk* sdk = platform::Consent::Find();
        if (!sdk) {
            self->Finish(true);
            return;
        }
        sdk->LoadAndShowConsentFormIfRequired([self](std::optional<platform::ConsentError> formError) {
            if (!self) return;
            if (formError) {
                engine::Debug::LogError("UMP: consent form failed: " + formError->message);
                self->Finish(true);
                return;
            }
            if (platform::IConsentSdk* s = platform::Consent::Find())
                engine::Debug::Log("UMP: can request ads " + std::string(s->CanRequestAds() ? "true" : "false") +
                                   ", consent status " + s->ConsentStatus());
            const bool isConsent = isCMPConsent();
            engine::Debug::Log(std::string("UMP: isConsent ") + (isConsent ? "true" : "false"));
            // Reached only when the form step reports no error, so an SDK failure leaves the
            // remembered answer as it was.
            setUserclickedDontConsent(!isConsent);
            self->Finish(isConsent);
        });
    });
}

void UMPManager::Finish(bool outcome) {
    checking_ = false;
    // Runs from a local, so done may start another check and set complete without replacing the
    // function being run.
    if (auto done = std::move(complete)) done(outcome);
}

void UMPManager::OnFinishCheckUMP(bool canShowAds) {
    engine::Time::Release(TimeHold);
    checking_ = false;
    // The ads get the answer read afresh from the stored string; canShowAds, which is true after
    // an SDK error, only goes to the log.
    Ads::Instance()->Initialize(isCMPConsent());
    engine::Debug::Log(std::string("UMP: finished, consent flag ") + (canShowAds ? "true" : "false"));
}

bool UMPManager::isCMPConsent() {
    // The default does not contain the digits searched for below, so a missing string counts as no
    // consent.
    const std::string myConsent =
        Norvik::Utils::PlayerPrefsNative::GetString(platform::ConsentStrings::AddtlConsentKey, "NO");
    engine::Debug::LogError("isCMPConsent: myConsent :" + myConsent);
    if (myConsent.find("2878") != std::string::npos) {
        engine::Debug::Log("isCMPConsent: OK");
        return true;
    }
    return false;
}

void UMPManager::CheckResetAndRequestPopupCMP(int level) {
    if (level == 1) return;
    const auto& l = requestLevels.levels;
    // With levels {3, 10} and a remembered refusal, level 3 resets the SDK and runs the whole
    // check again, while level 4 does nothing.
    if (std::find(l.begin(), l.end(), level) == l.end() || !isUserclickedDontConsent()) return;
    if (platform::IConsentSdk* sdk = platform::Consent::Find()) sdk->Reset();
    CheckUMP([this](bool canShowAds) { OnFinishCheckUMP(canShowAds); });
}

void UMPManager::UpdateLevelFromFirebase(const std::string& json) {
    if (!instance || json.empty()) return;
    try {
        engine::Json j = engine::Json::parse(json);
        // Filled apart from requestLevels, so an exception half-way through leaves the old list
        // whole.
        UMPRequestAtLevel parsed;
        for (const auto& v : j.at("levels")) parsed.levels.push_back(v.get<int>());
        instance->requestLevels = parsed;
    } catch (const std::exception& e) {
        engine::Debug::LogError("Cant UMP parse: " + json + "  EX:" + e.what());
    }
}

ENGINE_REGISTER_TYPE(UMPManager)
