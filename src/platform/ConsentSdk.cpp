/*
 * Holds the one installed consent SDK and the stored answer, plus two implementations that need no
 * dialog. The scripted one answers from a fixed flag; the fake counts calls and replays what a
 * test has set. Both store the answer before running the callback.
 */
#include "platform/ConsentSdk.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

namespace platform {

namespace {
std::unique_ptr<IConsentSdk>& Slot() {
    static std::unique_ptr<IConsentSdk> slot;
    // The static initialiser registers the reset just once, on first use; the reset drops the
    // installed SDK.
    static bool registered = [] {
        engine::StaticResets::Register([] { Slot().reset(); });
        return true;
    }();
    (void)registered;
    return slot;
}
}  // namespace

void ConsentStrings::Store(bool accepted) {
    engine::PlayerPrefs::SetString(AddtlConsentKey, accepted ? Accepted : Declined);
}

// Tests only that the key exists, so a stored decline counts as an answer as well.
bool ConsentStrings::Stored() { return engine::PlayerPrefs::HasKey(AddtlConsentKey); }

IConsentSdk* Consent::Find() { return Slot().get(); }
// Replacing the SDK destroys the previous one, so pointers from Find or Install must not be kept
// across this.
void Consent::Set(std::unique_ptr<IConsentSdk> sdk) { Slot() = std::move(sdk); }

// ---------------------------------------------------------------------------- scripted
void ScriptedConsentSdk::Reset() { engine::PlayerPrefs::DeleteKey(ConsentStrings::AddtlConsentKey); }

void ScriptedConsentSdk::RequestConsentInfoUpdate(const ConsentRequest&, ConsentCallback done) {
    if (done) done(std::nullopt);
}

void ScriptedConsentSdk::LoadAndShowConsentFormIfRequired(ConsentCallback done) {
    // An answer already stored wins over the scripted one.
    if (!ConsentStrings::Stored()) ConsentStrings::Store(accept_);
    if (done) done(std::nullopt);
}

std::string ScriptedConsentSdk::ConsentStatus() const { return ConsentStrings::Stored() ? "obtained" : "required"; }

// ---------------------------------------------------------------------------- fake
void FakeConsentSdk::Reset() {
    ++resets;
    engine::PlayerPrefs::DeleteKey(ConsentStrings::AddtlConsentKey);
}

void FakeConsentSdk::RequestConsentInfoUpdate(const ConsentRequest& request, ConsentCallback done) {
    ++updates;
    lastRequest = request;
    if (done) done(updateError);
}

void FakeConsentSdk::LoadAndShowConsentFormIfRequired(ConsentCallback done) {
    ++forms;
    // Stored when the form shows, even if it is then held open; `formError`, by contrast, is read
    // at closing time.
    if (answer) ConsentStrings::Store(*answer);
    if (holdForm) {
        pending_ = std::move(done);
        return;
    }
    if (done) done(formError);
}

bool FakeConsentSdk::CloseForm() {
    if (!pending_) return false;
    // The callback is taken out and the slot cleared before the call, so a callback that opens
    // another held form does not have its new entry wiped.
    auto done = std::move(pending_);
    pending_ = nullptr;
    done(formError);
    return true;
}

}  // namespace platform
