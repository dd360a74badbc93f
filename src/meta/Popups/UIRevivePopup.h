#pragma once
// The revive offer made once per round when the hole's clock runs out: a rewarded video gives
// the round TimeAddition more seconds. The player has maxCooldownTime seconds (game time) to
// decide; the ring shows what is left, and running out counts as a refusal. The round waits
// while isShowing and goes on when isWatchedVideo.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class NoThankDisable;
class RewardButtonDisable;

class UIRevivePopup : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(UIRevivePopup)
public:
    static constexpr const char* PopupName = "UIRevivePopup";

    // The last showing ended with a watched video.
    static bool isWatchedVideo;
    // The popup is up; the hole round waits while it is true.
    static bool isShowing;
    // Kept after hiding; the next Show reuses it.
    static engine::Ref<UIRevivePopup> Instance;

    engine::Ref<engine::Button> reviveButton;
    engine::Ref<engine::Button> refuseButton;
    engine::Ref<engine::Text> refuseText;
    engine::Ref<engine::Image> fillImage;  // the countdown ring
    engine::Ref<engine::Text> timeAdditionText;
    engine::Ref<RewardButtonDisable> rewardButtonDisable;
    engine::Ref<NoThankDisable> noThankDisable;
    int maxCooldownTime = 5;        // seconds to decide
    float currentCooldownTime = 0;  // seconds left; -1 once the video paid

    // Seconds a watched video gives the round (DataManager.revieTime).
    int TimeAddition() const;

    // Makes this popup the hole round's revive offer (GameHole::RevivePopup). The round's hook
    // is cleared with every world, so the scene's owner calls this when the scene starts.
    static void OfferInRound();

    // Shows the offer, starts the countdown, hides the joystick, asks for a banner.
    static void Show();
    // Hides it, shows the joystick again, clears isShowing. Nothing when it is not showing.
    static void Dismiss();

    void ReviveReward();
    void Refuse();

    void Init() override;
    void Start() override;
    void Update() override;
    void AddListener() override;
    void RemoveListener() override;
    static void Reflect(engine::TypeBuilder<UIRevivePopup>& t);
};
