#pragma once
// The keys a desktop player has, as a phone has its back button:
//   Escape   back: presses the top popup's close (what a tap beside its panel does); with no
//            popup open, opens the settings, which pause a round while they are up
//   M        mutes or unmutes music and sound through the settings' switches
// Nothing answers while something else holds the game's time (an ad, the consent dialog).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

namespace Merrox::Framework {
class BasePopup;
}

class DesktopKeys : public engine::Component {
    ENGINE_COMPONENT(DesktopKeys)
public:
    // The popup a back press closes: the last shown of the popup manager's open popups.
    static Merrox::Framework::BasePopup* TopPopup();
    // What Escape does; false when there was nothing to do.
    bool Back();
    void ToggleMute();

    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<DesktopKeys>& t);

private:
    void ResumeIfSettingsClosed();
    bool pausedRound_ = false;
};
