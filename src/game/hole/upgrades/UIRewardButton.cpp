/*
 * Gives out a booster reward, either after a rewarded video or directly through a popup's hook.
 * Both paths set isEarned and invoke onWatchedVideoComplete, where the booster itself is attached.
 * Each subclass picks its own MetaHooks slot and sound. A button claims its slot in Awake and
 * gives it up in OnDestroy unless another button has claimed it since.
 */
#include "game/hole/upgrades/UIRewardButton.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/Profile.h"
#include "meta/Popups/MetaHooks.h"
#include "services/Ads.h"
#include "services/Analytic.h"

ENGINE_REGISTER_TYPE(UITimerBooster)
ENGINE_REGISTER_TYPE(UIMagnetBooster)
ENGINE_REGISTER_TYPE(UISpeedBooster)

namespace {
// What the popup's hook holds: the button that set it, while it lives.
struct PowerHookCall {
    engine::Ref<UIRewardButton> button;
    // Only compared, never dereferenced: it identifies which button set the hook, while the
    // reference above is what the call goes through.
    const UIRewardButton* owner;
    void operator()() const {
        if (UIRewardButton* b = button.get()) b->GetPower();
    }
};
}  // namespace

// Returned by reference, so Awake and OnDestroy assign to the MetaHooks slot itself rather than to
// a copy.
std::function<void()>& UITimerBooster::PowerHook() const {
    return MetaHooks::TimerBoosterGetPower;
}
std::function<void()>& UIMagnetBooster::PowerHook() const {
    return MetaHooks::MagnetBoosterGetPower;
}
std::function<void()>& UISpeedBooster::PowerHook() const {
    return MetaHooks::SpeedBoosterGetPower;
}

void UIRewardButton::Reflect(engine::TypeBuilder<UIRewardButton>& t) {
    t.Field("onWatchedVideoComplete", &UIRewardButton::onWatchedVideoComplete)
        .Field("mButton", &UIRewardButton::mButton)
        .Method("GetWithAdReward", &UIRewardButton::GetWithAdReward)
        .Method("GetPower", &UIRewardButton::GetPower);
}

void UIRewardButton::Awake() {
    if (!mButton) mButton = GetComponent<engine::Button>();
    if (engine::Button* button = mButton.get())
        clickListener_ = button->onClick.AddListener([this] { GetWithAdReward(); });
    // Replaces whatever the slot held, so the button that woke last answers the popup.
    PowerHook() = PowerHookCall{engine::Ref<UIRewardButton>(this), this};
}

void UIRewardButton::OnDestroy() {
    if (engine::Button* button = mButton.get()) button->onClick.RemoveListener(clickListener_);
    // Left to a newer button when one took the hook over; cleared otherwise, so the popup
    // applies the booster to the hole itself.
    std::function<void()>& hook = PowerHook();
    // target gives null when the slot is empty or holds another kind of callable, so only this
    // button's own hook is cleared.
    if (const auto* call = hook.target<PowerHookCall>(); call && call->owner == this) hook = nullptr;
}

// The popup's path: the reward is granted at once, with no video, sound or analytics event here.
void UIRewardButton::GetPower() {
    isEarned = true;
    onWatchedVideoComplete.Invoke();
}

void UIRewardButton::WatchVideo(const std::string& placement, const std::string& eventPrefix) {
    // Once earned by either path, a further request shows no video.
    if (isEarned) return;
    // The scene may have been reloaded by the time the video rewards.
    engine::Ref<UIRewardButton> self(this);
    Ads::Instance()->ShowVideoReward(
        [self, eventPrefix] {
            // The prefix is captured by value because the callback can run after WatchVideo has
            // returned and its arguments are gone.
            if (UIRewardButton* button = self.get()) button->OnRewarded(eventPrefix);
        },
        placement);
}

void UIRewardButton::OnRewarded(const std::string& eventPrefix) {
    if (engine::Button* button = mButton.get()) {
        // Blocks further clicks before the reward is handed out. The punch runs with
        // SetUpdate(true), like the upgrade buttons' pop.
        button->interactable = false;
        punch_.Kill(true);
        punch_ = engine::DOPunchScale(button->transform(), engine::Vector3(0.15f, 0.15f, 0), 0.35f, 6, 0.5f)
                     .SetUpdate(true);
    }
    PlayRewardSound();
    // Set before the event, so a listener that asks already sees the reward as earned.
    isEarned = true;
    onWatchedVideoComplete.Invoke();
    Analytic::LogEvent(eventPrefix + std::to_string(Profile::Instance().Level()));
}

void UITimerBooster::PlayRewardSound() const {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTimerBoosterSfx();
}
void UIMagnetBooster::PlayRewardSound() const {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMagnetBoosterSfx();
}
void UISpeedBooster::PlayRewardSound() const {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySpeedBoosterSfx();
}
