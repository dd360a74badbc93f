#pragma once
// The settings: switches for music, sound and vibration, kept in the profile, and the game's
// version. Opened from the home screen's settings button, and by the back key as the pause of
// a round.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The look of one switch: a green background when on, and a knob at x 50 (on) or -50 (off).
class UISettingComponents : public engine::Component {
    ENGINE_COMPONENT(UISettingComponents)
public:
    engine::Ref<engine::Image> greenImage;
    engine::Ref<engine::RectTransform> toggleRectTransform;

    // Over 0.2 s of real time.
    void ToggleOnOff(bool isOn);
    void FadeImmediately(bool isOn);

    static void Reflect(engine::TypeBuilder<UISettingComponents>& t);
};

class PopupSetting : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(PopupSetting)
public:
    static constexpr const char* PopupName = "PopupSetting";
    static engine::Ref<PopupSetting> Instance;

    engine::Ref<engine::Text> versionText;
    engine::Ref<engine::Text> titleText;
    // Dims the paused round behind the popup: the shared mask fades on game time, which the
    // pause holds still.
    engine::Ref<engine::GameObject> pauseDim;
    std::string pauseTitle = "PAUSED";
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Button> hapticButton;
    engine::Ref<UISettingComponents> musicComponents;
    engine::Ref<UISettingComponents> soundComponents;
    engine::Ref<UISettingComponents> hapticComponents;

    // Shows the settings with the home UI moved away; Dismiss brings it back.
    static void Show();
    // The same popup, titled and dimmed as the pause of a round.
    static void ShowAsPause();
    static void Dismiss();
    void ClosePanel();

    void SetMusicOnOff();
    void SetSoundOnOff();
    // Music and sound both off (or both on), through the switches, which move if shown.
    static void SetMuted(bool muted);
    // Turning vibration on buzzes the device once, for 100 ms.
    void SetVibrationOnOff();

    void Start() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<PopupSetting>& t);

private:
    static void Open(bool asPause);
    std::string settingsTitle;  // the template's own title, kept for the next opening

private:
    static void SwitchMusic(bool on, UISettingComponents* look);
};

// Nothing in the game opens it yet; both buttons only close it.
class UIRateUs : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIRateUs)
public:
    static constexpr const char* PopupName = "UIRateUs";
    static engine::Ref<UIRateUs> Instance;

    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> rateButton;

    static void Show();
    // The same popup, titled and dimmed as the pause of a round.
    static void ShowAsPause();
    static void Dismiss();
    void ClosePanel() { Dismiss(); }
    void RateUs() { Dismiss(); }

    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIRateUs>& t);
};
