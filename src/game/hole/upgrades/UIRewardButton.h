#pragma once
// The home screen's booster buttons: each earns its booster once per scene by a rewarded
// video, then raises onWatchedVideoComplete (bound in content to its booster's Performance
// and Active). GetPower earns it without a video, for the popup that grants all three: a live
// button is what that popup's booster hook (MetaHooks) reaches.
#include <functional>
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Button;
}

class UIRewardButton : public engine::Component {
public:
    engine::BoundEvent onWatchedVideoComplete;
    engine::Ref<engine::Button> mButton;  // its own unless set
    bool isEarned = false;

    // Once earned, nothing; otherwise a rewarded video, and when it rewards: the button stops
    // taking taps, isEarned, the hook, then the analytics event.
    virtual void GetWithAdReward() = 0;
    // Earned at once: the hook again even when already earned (so its booster applies again),
    // with no video, sound, analytics or change to the button.
    void GetPower();

    static void Reflect(engine::TypeBuilder<UIRewardButton>& t);
    void Awake() override;
    void OnDestroy() override;

protected:
    void WatchVideo(const std::string& placement, const std::string& eventPrefix);
    // The popup's hook this kind of button answers.
    virtual std::function<void()>& PowerHook() const = 0;
    // Its sound when the video rewards.
    virtual void PlayRewardSound() const = 0;

private:
    void OnRewarded(const std::string& eventPrefix);
    int clickListener_ = 0;
    engine::Tween punch_;
};

class UITimerBooster : public UIRewardButton {
    ENGINE_COMPONENT(UITimerBooster)
public:
    void GetWithAdReward() override { WatchVideo("buff_time", "buff_time_level_"); }

protected:
    std::function<void()>& PowerHook() const override;
    void PlayRewardSound() const override;

public:
    static void Reflect(engine::TypeBuilder<UITimerBooster>& t) { t.Inherit<UIRewardButton>(); }
};

class UIMagnetBooster : public UIRewardButton {
    ENGINE_COMPONENT(UIMagnetBooster)
public:
    void GetWithAdReward() override { WatchVideo("buff_magnet", "buff_magnet_level_"); }

protected:
    std::function<void()>& PowerHook() const override;
    void PlayRewardSound() const override;

public:
    static void Reflect(engine::TypeBuilder<UIMagnetBooster>& t) { t.Inherit<UIRewardButton>(); }
};

class UISpeedBooster : public UIRewardButton {
    ENGINE_COMPONENT(UISpeedBooster)
public:
    void GetWithAdReward() override { WatchVideo("buff_speed", "buff_speed_level_"); }

protected:
    std::function<void()>& PowerHook() const override;
    void PlayRewardSound() const override;

public:
    static void Reflect(engine::TypeBuilder<UISpeedBooster>& t) { t.Inherit<UIRewardButton>(); }
};
