#pragma once
// The consent-management SDK: it refreshes what the player agreed to, shows its consent form
// where one is required, and keeps the answer as strings in the preference store (the
// additional-consent string under "IABTCF_AddtlConsent"), where the ad SDKs read it.
//
// Desktop forms: ConsentDialogSdk shows the form as a dialog in the window (age gate, accept,
// decline, manage); ScriptedConsentSdk answers it at once (the --consent flag of headless runs
// and the bot). No SDK installed is the development run: nothing is asked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ConsentRequest {
    bool debugGeographyEea = false;  // test mode: pretend to be in the European Economic Area
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentError {
    int code = 0;
    std::string message;
};

using ConsentCallback = std::function<void(std::optional<ConsentError>)>;

class IConsentSdk {
public:
    virtual ~IConsentSdk() = default;
    // Forgets the stored answer, so the form is required again.
    virtual void Reset() = 0;
    virtual void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) = 0;
    // Shows the form when no answer is stored; `done` runs when it closes (or at once).
    virtual void LoadAndShowConsentFormIfRequired(ConsentCallback done) = 0;
    virtual bool CanRequestAds() const = 0;
    virtual std::string ConsentStatus() const = 0;
};

// The additional-consent strings the desktop forms store: the ad-technology provider 2878 is
// in the agreed list only after an accept.
namespace ConsentStrings {
inline constexpr const char* AddtlConsentKey = "IABTCF_AddtlConsent";
inline constexpr const char* Accepted = "2~2878.3234~dv.";
inline constexpr const char* Declined = "2~~dv.";
// Stores the answer (the same record the SDK on a phone writes).
void Store(bool accepted);
bool Stored();
}  // namespace ConsentStrings

class Consent {
public:
    // The installed SDK, or null for the run without one.
    static IConsentSdk* Find();
    static void Set(std::unique_ptr<IConsentSdk> sdk);
    template <class T>
    static T* Install(std::unique_ptr<T> sdk) {
        T* raw = sdk.get();
        Set(std::move(sdk));
        return raw;
    }
};

// Answers the form at once with `accept` whenever it is required.
class ScriptedConsentSdk : public IConsentSdk {
public:
    explicit ScriptedConsentSdk(bool accept) : accept_(accept) {}
    void Reset() override;
    void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback done) override;
    bool CanRequestAds() const override { return ConsentStrings::Stored(); }
    std::string ConsentStatus() const override;

private:
    bool accept_;
};

// The form as a dialog in the window ("Popups/ConsentDialog"), kept across scene loads
// until answered.
class ConsentDialogSdk : public IConsentSdk {
public:
    void Reset() override;
    void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback done) override;
    bool CanRequestAds() const override { return ConsentStrings::Stored(); }
    std::string ConsentStatus() const override;
};

// For tests: each step answers as scripted, at once or when the test says.
class FakeConsentSdk : public IConsentSdk {
public:
    std::optional<ConsentError> updateError, formError;
    std::optional<bool> answer;  // stored when the form shows; none leaves nothing stored
    bool holdForm = false;       // the form stays up until CloseForm
    int resets = 0, updates = 0, forms = 0;
    ConsentRequest lastRequest;

    void Reset() override;
    void RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) override;
    void LoadAndShowConsentFormIfRequired(ConsentCallback done) override;
    bool CanRequestAds() const override { return true; }
    std::string ConsentStatus() const override { return "fake"; }
    // Ends a held form; false when none is up.
    bool CloseForm();

private:
    ConsentCallback pending_;
};

}  // namespace platform
