/*
 * Keeps a single no-connection popup up and closes it once a retry finds the connection back. The
 * static showing flag is the gate in Show; Dismiss, OnDestroy and the reset at a new world each
 * lower it, because a leftover true would make later Show calls return early.
 */
#include "meta/Popups/UINoInternetPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "services/CheckInternetConnection.h"
#include "ui/Popups/PopupManager.h"

bool UINoInternetPopup::showing = false;
engine::Ref<UINoInternetPopup> UINoInternetPopup::Instance;

namespace {
const bool registeredReset = [] {
    engine::StaticResets::Register([] {
        UINoInternetPopup::showing = false;
        UINoInternetPopup::Instance.reset();
    });
    return true;
}();
}  // namespace

void UINoInternetPopup::Reflect(engine::TypeBuilder<UINoInternetPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("retryButton", &UINoInternetPopup::retryButton)
        .Method("RetryCheckInternet", &UINoInternetPopup::RetryCheckInternet);
}

void UINoInternetPopup::Show() {
    if (showing) return;
    UINoInternetPopup& popup = Merrox::Framework::ShowPopup(Instance, PopupName);
    // A reused popup may have had siblings added after it, so it is moved to the end on every
    // showing.
    popup.transform()->SetAsLastSibling();
    showing = true;
}

void UINoInternetPopup::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
    showing = false;
}

void UINoInternetPopup::RetryCheckInternet() {
    StartCoroutine(CheckInternetConnection::IE_CheckInternetImmediately(
        [](bool connected) {
            // A failed probe changes nothing: the popup stays up and the button can be tapped
            // again.
            if (connected) Dismiss();
        },
        0));
}

void UINoInternetPopup::AddListener() {
    BasePopup::AddListener();
    if (retryButton) retryButton->onClick.AddListener([this] { RetryCheckInternet(); });
}

void UINoInternetPopup::RemoveListener() {
    BasePopup::RemoveListener();
    if (retryButton) retryButton->onClick.RemoveAllListeners();
}

void UINoInternetPopup::OnDestroy() {
    BasePopup::OnDestroy();
    // Gone with its scene while up: the next scene's watcher must be able to show it again.
    if (Instance.get() == this || !Instance) {
        // Reached only when no other popup holds Instance; a newer one keeps its reference and its
        // flag.
        Instance.reset();
        showing = false;
    }
}

ENGINE_REGISTER_TYPE(UINoInternetPopup)
