/*
 * Asks the player for ad consent in a three-page dialog and offers that dialog through the consent
 * SDK interface. ConsentDialogSdk opens it only when no answer is stored; Start wires the buttons,
 * which either switch pages or end in Answer. Answer stores the choice, destroys the dialog and
 * then runs the callback, so whoever is called back already finds the new answer in the
 * preferences.
 */
#include "platform/ConsentDialog.h"

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/ConsentSdk.h"

namespace platform {

void ConsentDialog::Reflect(engine::TypeBuilder<ConsentDialog>& t) {
    t.Field("agePage", &ConsentDialog::agePage)
        .Field("choicePage", &ConsentDialog::choicePage)
        .Field("managePage", &ConsentDialog::managePage)
        .Field("olderButton", &ConsentDialog::olderButton)
        .Field("youngerButton", &ConsentDialog::youngerButton)
        .Field("acceptButton", &ConsentDialog::acceptButton)
        .Field("declineButton", &ConsentDialog::declineButton)
        .Field("manageButton", &ConsentDialog::manageButton)
        .Field("partnerToggle", &ConsentDialog::partnerToggle)
        .Field("confirmButton", &ConsentDialog::confirmButton)
        .Field("partnerLabel", &ConsentDialog::partnerLabel);
}

ConsentDialog* ConsentDialog::Open(std::function<void(bool)> onAnswer) {
    engine::GameObject* go = engine::Prefab::Instantiate(PrefabPath);
    engine::DontDestroyOnLoad(go);
    auto* dialog = go->GetComponent<ConsentDialog>();
    // LoadAndShowConsentFormIfRequired turns this exception into a ConsentError.
    if (!dialog) throw std::runtime_error(std::string(PrefabPath) + " has no ConsentDialog component");
    dialog->onAnswer = std::move(onAnswer);
    dialog->ShowPage(0);
    engine::EventSystem::current();  // taps reach the dialog's buttons
    return dialog;
}

// Page buttons lead on, the others end the dialog. Confirming passes the switch as it stands:
// untouched it is off and counts as a decline, toggled once it counts as an accept. References
// missing from the prefab are skipped.
void ConsentDialog::Start() {
    auto hook = [](engine::Ref<engine::Button>& b, std::function<void()> fn) {
        if (b) b->onClick.AddListener(std::move(fn));
    };
    hook(olderButton, [this] { ShowPage(1); });
    hook(youngerButton, [this] { Answer(false); });
    hook(acceptButton, [this] { Answer(true); });
    hook(declineButton, [this] { Answer(false); });
    hook(manageButton, [this] { ShowPage(2); });
    hook(partnerToggle, [this] { TogglePartner(); });
    hook(confirmButton, [this] { Answer(partnerOn); });
    // The authored colour has to be read before ShowPartner runs, since the switch starts off and
    // is painted grey there; read later, grey would become the "on" colour too.
    if (partnerToggle)
        if (auto* image = partnerToggle->GetComponent<engine::Image>()) partnerOnColor_ = image->color;
    ShowPartner();
}

// The word alone was easy to miss: the switch is also coloured only while it is on.
void ConsentDialog::ShowPartner() {
    if (partnerLabel) partnerLabel->text = partnerOn ? "ON" : "OFF";
    if (partnerToggle)
        if (auto* image = partnerToggle->GetComponent<engine::Image>())
            image->color = partnerOn ? partnerOnColor_ : engine::Color(0.55f, 0.57f, 0.62f, 1);
}

// Exactly the matching page is active; a number outside 0 to 2 hides all three.
void ConsentDialog::ShowPage(int page) {
    if (agePage) agePage->SetActive(page == 0);
    if (choicePage) choicePage->SetActive(page == 1);
    if (managePage) managePage->SetActive(page == 2);
}

void ConsentDialog::TogglePartner() {
    partnerOn = !partnerOn;
    ShowPartner();
}

void ConsentDialog::Answer(bool accepted) {
    // Only the first answer counts, so a second tap can neither overwrite the stored choice nor
    // run the callback again.
    if (answered_) return;
    answered_ = true;
    ConsentStrings::Store(accepted);
    engine::Debug::Log(std::string("consent dialog: ") + (accepted ? "accepted" : "declined"));
    engine::Destroy(gameObject());
    // The member is still read after Destroy, so this relies on the component living until the
    // function returns. Moving the callback into a local empties the member before the call.
    if (auto done = std::move(onAnswer)) done(accepted);
}

// ---------------------------------------------------------------------------- the SDK's desktop form
void ConsentDialogSdk::Reset() { engine::PlayerPrefs::DeleteKey(ConsentStrings::AddtlConsentKey); }

// Nothing is fetched: `done` runs inside this call, without an error.
void ConsentDialogSdk::RequestConsentInfoUpdate(const ConsentRequest&, ConsentCallback done) {
    if (done) done(std::nullopt);
}

void ConsentDialogSdk::LoadAndShowConsentFormIfRequired(ConsentCallback done) {
    if (ConsentStrings::Stored()) {
        if (done) done(std::nullopt);
        return;
    }
    try {
        // `done` is copied, not moved, because the catch block below still needs it if opening
        // fails. The answer itself is not passed on: a decline also ends without an error, and
        // callers read the stored string.
        ConsentDialog::Open([done](bool) {
            if (done) done(std::nullopt);
        });
    } catch (const std::exception& e) {
        // Nothing was stored, so the status stays "required" and a later call tries the form
        // again.
        if (done) done(ConsentError{1, std::string("consent form: ") + e.what()});
    }
}

std::string ConsentDialogSdk::ConsentStatus() const { return ConsentStrings::Stored() ? "obtained" : "required"; }

}  // namespace platform

ENGINE_REGISTER_TYPE(platform::ConsentDialog)
