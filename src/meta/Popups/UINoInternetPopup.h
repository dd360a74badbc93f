#pragma once
// Shown while the game has no connection: a retry button probes it once and closes the popup
// when it is back. A second Show while it is up does nothing.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
}

class UINoInternetPopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UINoInternetPopup)
public:
    static constexpr const char* PopupName = "UINoInternetPopup";
    static bool showing;
    static engine::Ref<UINoInternetPopup> Instance;

    engine::Ref<engine::Button> retryButton;

    static void Show();
    static void Dismiss();
    // One probe without a time-out: closes the popup if it answers.
    void RetryCheckInternet();

    void AddListener() override;
    void RemoveListener() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<UINoInternetPopup>& t);
};
