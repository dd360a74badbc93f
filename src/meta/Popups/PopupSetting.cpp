/*
 * Runs the settings popup, which also serves as the pause popup of a round, and the rate-us popup.
 * Both ways of opening the settings meet in Open, which sets the title and dim, hides the home
 * screen and asks for a banner; Dismiss brings the home screen back only in the menu. The switches
 * read their first state from the profile in Start, and each press writes the profile and then
 * animates the switch. Each popup class has one static Instance, which its static calls work on.
 */
#include "meta/Popups/PopupSetting.h"

#include "audio/AudioManager.h"
#include "audio/Haptics.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "meta/Popups/MetaHooks.h"
#include "services/BannerManager.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<PopupSetting> PopupSetting::Instance;
engine::Ref<UIRateUs> UIRateUs::Instance;

namespace {
// The lambda runs during static initialisation for its side effect; the bool merely gives it
// something to initialise. The registered reset empties both references, so neither popup is
// carried past it.
const bool kRegistered = [] {
    engine::StaticResets::Register([] {
        PopupSetting::Instance.reset();
        UIRateUs::Instance.reset();
    });
    return true;
}();

constexpr float kSwitchTime = 0.2f;  // seconds, real time
// The knob rests at x = 50 when on and x = -50 when off, so a switch travels 100 units.
constexpr float kKnobX = 50;

UIAnimationsController* HomeUI() {
    GameController* gc = GameController::Instance();
    return gc ? gc->UIAnimationsController.get() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------- a switch
void UISettingComponents::Reflect(engine::TypeBuilder<UISettingComponents>& t) {
    t.Field("greenImage", &UISettingComponents::greenImage)
        .Field("toggleRectTransform", &UISettingComponents::toggleRectTransform);
}

// Animates from wherever the switch is now. The running tween is killed first, or a quick second
// press would leave two tweens pulling the same target in opposite directions. SetUpdate(true)
// runs the tween on real time, so the switch still moves while game time is stopped.
void UISettingComponents::ToggleOnOff(bool isOn) {
    if (engine::Image* green = greenImage.get()) {
        engine::Tweens::Kill(green);
        engine::DOFade(green, isOn ? 1.0f : 0.0f, kSwitchTime).SetUpdate(true);
    }
    if (engine::RectTransform* knob = toggleRectTransform.get()) {
        engine::Tweens::Kill(knob);
        engine::DOAnchorPosX(knob, isOn ? kKnobX : -kKnobX, kSwitchTime).SetUpdate(true);
    }
}

// Sets the end state with no animation. A tween still running would overwrite these values on its
// next step, so it is killed here too. Unlike the tweened version, this also puts the knob's y at
// 0.
void UISettingComponents::FadeImmediately(bool isOn) {
    if (engine::Image* green = greenImage.get()) {
        engine::Tweens::Kill(green);
        green->color.a = isOn ? 1.0f : 0.0f;
    }
    if (engine::RectTransform* knob = toggleRectTransform.get()) {
        engine::Tweens::Kill(knob);
        knob->setAnchoredPosition({isOn ? kKnobX : -kKnobX, 0});
    }
}

// ---------------------------------------------------------------------------- settings
void PopupSetting::Reflect(engine::TypeBuilder<PopupSetting>& t) {
    t.Inherit<BasePopup>()
        .Field("versionText", &PopupSetting::versionText)
        .Field("titleText", &PopupSetting::titleText)
        .Field("pauseDim", &PopupSetting::pauseDim)
        .Field("pauseTitle", &PopupSetting::pauseTitle)
        .Field("closeButton", &PopupSetting::closeButton)
        .Field("musicButton", &PopupSetting::musicButton)
        .Field("soundButton", &PopupSetting::soundButton)
        .Field("hapticButton", &PopupSetting::hapticButton)
        .Field("musicComponents", &PopupSetting::musicComponents)
        .Field("soundComponents", &PopupSetting::soundComponents)
        .Field("hapticComponents", &PopupSetting::hapticComponents)
        .Method("ClosePanel", &PopupSetting::ClosePanel)
        .Method("SetMusicOnOff", &PopupSetting::SetMusicOnOff)
        .Method("SetSoundOnOff", &PopupSetting::SetSoundOnOff)
        .Method("SetVibrationOnOff", &PopupSetting::SetVibrationOnOff);
}

void PopupSetting::Show() {
    Open(false);
}

void PopupSetting::ShowAsPause() {
    Open(true);
}

void PopupSetting::Open(bool asPause) {
    PopupSetting& popup = Merrox::Framework::ShowPopup(Instance, PopupName);
    if (engine::Text* title = popup.titleText.get()) {
        // The title's own wording is saved before the pause title can replace it. If the first
        // opening is a pause, a later opening of the same popup as settings still finds the
        // original text.
        if (popup.settingsTitle.empty()) popup.settingsTitle = title->text;
        title->text = asPause ? popup.pauseTitle : popup.settingsTitle;
    }
    // Set in both directions, since a popup last opened as a pause may be opened next as plain
    // settings.
    if (popup.pauseDim) popup.pauseDim->SetActive(asPause);
    if (UIAnimationsController* home = HomeUI()) home->HideHomeUIForSetting();
    BannerManager::Instance()->RequestBanner();
}

void PopupSetting::Dismiss() {
    if (!Instance) return;
    Merrox::Framework::DismissPopup(Instance);
    // Opened as the pause of a round, the home screen stays away.
    GameController* gc = GameController::Instance();
    if (gc && gc->CurrentState() != GameState::Menu) return;
    if (UIAnimationsController* home = HomeUI()) home->ShowHomeUI();
}

// The close button's path. The banner request is made here and not in Dismiss, so code that calls
// Dismiss directly does not make one.
void PopupSetting::ClosePanel() {
    Dismiss();
    BannerManager::Instance()->RequestBanner();
}

void PopupSetting::Start() {
    BasePopup::Start();
    if (versionText) versionText->text = std::string("Version: ") + SINKHOLE_VERSION;
    const Profile& profile = Profile::Instance();
    // The switches jump to the saved state, so the popup does not open with its knobs sliding.
    if (musicComponents) musicComponents->FadeImmediately(profile.MusicOn());
    if (soundComponents) soundComponents->FadeImmediately(profile.SoundOn());
    if (hapticComponents) hapticComponents->FadeImmediately(profile.VibrateOn());
}

// The lambdas capture this popup, so they must not outlive it; RemoveListener is the counterpart
// that clears them.
void PopupSetting::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (musicButton) musicButton->onClick.AddListener([this] { SetMusicOnOff(); });
    if (soundButton) soundButton->onClick.AddListener([this] { SetSoundOnOff(); });
    if (hapticButton) hapticButton->onClick.AddListener([this] { SetVibrationOnOff(); });
}

void PopupSetting::RemoveListener() {
    BasePopup::RemoveListener();
    // This clears the whole click event of each button, not just the listeners added above.
    for (auto* b : {closeButton.get(), musicButton.get(), soundButton.get(), hapticButton.get()})
        if (b) b->onClick.RemoveAllListeners();
}

void PopupSetting::SetMusicOnOff() { SwitchMusic(!Profile::Instance().MusicOn(), musicComponents.get()); }

// Works with or without the popup on screen; without it only the animation is skipped. A setting
// equal to `muted` is the opposite of what is wanted: with muted = true and music on, the two
// match and music is switched off. With music already off they differ, so playback is not touched
// again. Vibration is left as it is.
void PopupSetting::SetMuted(bool muted) {
    PopupSetting* shown = Instance.get();
    const Profile& profile = Profile::Instance();
    if (profile.MusicOn() == muted) SwitchMusic(!muted, shown ? shown->musicComponents.get() : nullptr);
    if (profile.SoundOn() == muted) {
        Profile::Instance().SetSoundOn(!muted);
        if (UISettingComponents* look = shown ? shown->soundComponents.get() : nullptr) look->ToggleOnOff(!muted);
    }
}

// `look` may be null. The profile is written before the audio manager is looked up, so the choice
// is kept even when there is no manager to act on it.
void PopupSetting::SwitchMusic(bool on, UISettingComponents* look) {
    Profile& profile = Profile::Instance();
    profile.SetMusicOn(on);
    if (look) look->ToggleOnOff(on);
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    // Switching off pauses the music. Switching on resumes it if the manager's isPlayingMusic is
    // set, and otherwise starts it.
    if (!on)
        audio->PauseMusic();
    else if (audio->isPlayingMusic)
        audio->UnPauseMusic();
    else
        audio->PlayMusic();
}

void PopupSetting::SetSoundOnOff() {
    Profile& profile = Profile::Instance();
    profile.SetSoundOn(!profile.SoundOn());
    // Reads the flag back after the write, so the switch shows what the profile now holds.
    if (soundComponents) soundComponents->ToggleOnOff(profile.SoundOn());
}

void PopupSetting::SetVibrationOnOff() {
    Profile& profile = Profile::Instance();
    const bool on = !profile.VibrateOn();
    profile.SetVibrateOn(on);
    if (hapticComponents) hapticComponents->ToggleOnOff(on);
    // Only switching on buzzes, letting the player feel the new setting at once.
    if (on) Merrox::Framework::Vibration::Vibrate(100);
}

// ---------------------------------------------------------------------------- rate us
void UIRateUs::Reflect(engine::TypeBuilder<UIRateUs>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UIRateUs::closeButton)
        .Field("rateButton", &UIRateUs::rateButton)
        .Method("ClosePanel", &UIRateUs::ClosePanel)
        .Method("RateUs", &UIRateUs::RateUs);
}

void UIRateUs::Show() {
    Merrox::Framework::ShowPopup(Instance, PopupName);
}

void UIRateUs::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
}

void UIRateUs::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (rateButton) rateButton->onClick.AddListener([this] { RateUs(); });
}

// Undoes AddListener button by button; each is checked for null, as a popup may lack either one.
void UIRateUs::RemoveListener() {
    BasePopup::RemoveListener();
    if (closeButton) closeButton->onClick.RemoveAllListeners();
    if (rateButton) rateButton->onClick.RemoveAllListeners();
}

ENGINE_REGISTER_TYPE(UISettingComponents)
ENGINE_REGISTER_TYPE(PopupSetting)
ENGINE_REGISTER_TYPE(UIRateUs)
