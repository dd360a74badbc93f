/*
 * Turns Escape, a gamepad button and M into presses on the popups and the settings. Back deals
 * with the top popup first and opens the settings only when there is none. pausedRound_ marks a
 * pause made here, so this component lifts only its own.
 */
#include "game/flow/DesktopKeys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "meta/Popups/PopupSetting.h"
#include "ui/Popups/BasePopup.h"
#include "ui/Popups/PopupManager.h"

ENGINE_REGISTER_TYPE(DesktopKeys)

void DesktopKeys::Reflect(engine::TypeBuilder<DesktopKeys>& t) {
    t.Method("Back", &DesktopKeys::Back).Method("ToggleMute", &DesktopKeys::ToggleMute);
}

Merrox::Framework::BasePopup* DesktopKeys::TopPopup() {
    auto* manager = Merrox::Framework::PopupManager::Instance();
    if (!manager) return nullptr;
    // Without a group the popups are looked for directly under the manager.
    engine::Transform* group = manager->Group ? manager->Group.get() : manager->transform();
    // A shown popup is moved to the end of the group, a hidden one to the front.
    for (int i = group->childCount() - 1; i >= 0; --i) {
        engine::GameObject* go = group->GetChild(i)->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (auto* popup = go->GetComponent<Merrox::Framework::BasePopup>()) return popup;
    }
    return nullptr;
}

bool DesktopKeys::Back() {
    if (Merrox::Framework::BasePopup* top = TopPopup()) {
        // A popup that offers no way out (a choice to make) keeps the back key waiting.
        engine::Button* close = top->maskCloseButton.get();
        if (!close || !close->IsInteractable()) return false;
        close->Press();
        return true;
    }
    // Tested after the popup branch, so an open popup can still be closed while time stands still.
    if (engine::Time::timeScale() == 0) return false;
    GameController* gc = GameController::Instance();
    if (!gc) return false;
    const GameState state = gc->CurrentState();
    if (state != GameState::Menu && state != GameState::Hole) return false;
    if (state != GameState::Hole) {
        PopupSetting::Show();
    } else {
        PopupSetting::ShowAsPause();
        gc->PauseGame(true);
        pausedRound_ = true;
    }
    return true;
}

void DesktopKeys::ToggleMute() {
    const Profile& p = Profile::Instance();
    // Mutes both if either is on: with music off and sound on it mutes, and only with both off
    // does it unmute.
    PopupSetting::SetMuted(p.MusicOn() || p.SoundOn());
}

void DesktopKeys::ResumeIfSettingsClosed() {
    // Looks for the popup itself rather than a close event, so the round resumes however the
    // settings were closed.
    if (!pausedRound_ || PopupSetting::Instance) return;
    pausedRound_ = false;
    if (GameController* gc = GameController::Instance()) gc->PauseGame(false);
}

void DesktopKeys::Update() {
    // Runs before the keys, so settings opened by Back are first checked a frame later.
    ResumeIfSettingsClosed();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) ||
        engine::Input::GetKeyDown(engine::KeyCode::JoystickButton1))
        Back();
    if (engine::Input::GetKeyDown(engine::KeyCode::M)) ToggleMute();
}

void DesktopKeys::OnDestroy() {
    // No Update will follow to lift the pause.
    if (pausedRound_)
        if (GameController* gc = GameController::Instance()) gc->PauseGame(false);
}
