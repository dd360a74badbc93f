/*
 * Runs a countdown during which the player may watch a video for extra round time, and reports the
 * outcome through static flags. OfferInRound installs the hooks by which the round opens the popup
 * and reads those flags. Show clears isWatchedVideo and raises isShowing; a reward, a refusal and
 * a timeout all end in Dismiss, which lowers it. After a showing, isShowing false with
 * isWatchedVideo still false therefore means the offer was declined or ran out.
 */
#include "meta/Popups/UIRevivePopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "meta/Popups/MetaHooks.h"
#include "services/BannerManager.h"
#include "meta/Popups/NoThankDisable.h"
#include "meta/Popups/RewardButtonDisable.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "ui/Popups/PopupManager.h"

bool UIRevivePopup::isWatchedVideo = false;
bool UIRevivePopup::isShowing = false;
engine::Ref<UIRevivePopup> UIRevivePopup::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] {
        UIRevivePopup::isWatchedVideo = false;
        UIRevivePopup::isShowing = false;
        UIRevivePopup::Instance.reset();
    });
    return true;
}();

engine::Joystick* GameJoystick() {
    GameController* gc = GameController::Instance();
    return gc ? gc->Joystick.get() : nullptr;
}
}  // namespace

void UIRevivePopup::Reflect(engine::TypeBuilder<UIRevivePopup>& t) {
    t.Inherit<BasePopup>()
        .Field("reviveButton", &UIRevivePopup::reviveButton)
        .Field("refuseButton", &UIRevivePopup::refuseButton)
        .Field("refuseText", &UIRevivePopup::refuseText)
        .Field("fillImage", &UIRevivePopup::fillImage)
        .Field("timeAdditionText", &UIRevivePopup::timeAdditionText)
        .Field("rewardButtonDisable", &UIRevivePopup::rewardButtonDisable)
        .Field("noThankDisable", &UIRevivePopup::noThankDisable)
        .Field("maxCooldownTime", &UIRevivePopup::maxCooldownTime)
        .Method("ReviveReward", &UIRevivePopup::ReviveReward)
        .Method("Refuse", &UIRevivePopup::Refuse);
}

void UIRevivePopup::OfferInRound() {
    // The entries are matched by position: open, is it showing, was the video watched, seconds
    // granted. The last one can be asked before any popup exists, so it falls back to DataManager.
    GameHole::RevivePopup = {
        [] { Show(); },
        [] { return isShowing; },
        [] { return isWatchedVideo; },
        [] { return Instance ? Instance->TimeAddition() : DataManager::Instance()->revieTime; },
    };
}

int UIRevivePopup::TimeAddition() const {
    return DataManager::Instance()->revieTime;
}

void UIRevivePopup::Show() {
    UIRevivePopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    popup.gameObject()->SetActive(true);
    popup.Init();
    if (engine::Joystick* stick = GameJoystick()) stick->Hide();
    // Cleared on every showing, so a video watched for an earlier revive does not count for this
    // one.
    isWatchedVideo = false;
    isShowing = true;
    BannerManager::Instance()->RequestBanner();
}

void UIRevivePopup::Dismiss() {
    // Instance is kept after hiding, so isShowing is what tells an open offer from a closed one.
    // This test also keeps a repeated call from activating the joystick again.
    if (!isShowing) return;
    if (Instance) Instance->Hide(nullptr);
    if (engine::Joystick* stick = GameJoystick()) stick->Active();
    isShowing = false;
}

void UIRevivePopup::Init() {
    BasePopup::Init();
    // Refilled on every opening, since the last showing left it at zero, at -1 or partly run down.
    currentCooldownTime = static_cast<float>(maxCooldownTime);
    if (fillImage) fillImage->fillAmount = 1;
    MetaHooks::Call(MetaHooks::PlayRevivePopupSfx);
}

void UIRevivePopup::Start() {
    BasePopup::Start();
    // A revieTime of 30 reads "+30s"; the reward grants the same TimeAddition value.
    if (timeAdditionText) timeAdditionText->text = "+" + std::to_string(TimeAddition()) + "s";
}

void UIRevivePopup::AddListener() {
    BasePopup::AddListener();
    if (reviveButton) reviveButton->onClick.AddListener([this] { ReviveReward(); });
    if (refuseButton) refuseButton->onClick.AddListener([this] { Refuse(); });
}

void UIRevivePopup::RemoveListener() {
    BasePopup::RemoveListener();
    if (reviveButton) reviveButton->onClick.RemoveAllListeners();
    if (refuseButton) refuseButton->onClick.RemoveAllListeners();
}

void UIRevivePopup::Update() {
    // Zero or less means the countdown is over or was stopped, so Dismiss is not called again from
    // here.
    if (currentCooldownTime <= 0) return;
    currentCooldownTime -= engine::Time::deltaTime();
    // With maxCooldownTime 5 and 2 seconds gone, the fill is 3 / 5 = 0.6.
    if (fillImage) fillImage->fillAmount = currentCooldownTime / static_cast<float>(maxCooldownTime);
    if (currentCooldownTime <= 0) {
        // The last frame's step can overshoot below zero, so the time and the fill are both set to
        // exactly zero.
        currentCooldownTime = 0;
        if (fillImage) fillImage->fillAmount = 0;
        // Undecided in time: the round ends.
        Dismiss();
    }
}

void UIRevivePopup::ReviveReward() {
    if (!isShowing) return;
    // Logged on the tap, before the video starts, so it counts attempts and not completed revives.
    Analytic::LogEvent("level_revive_" + std::to_string(Profile::Instance().Level()));
    // isShowing is shared by all instances, so the callback also compares Instance with self: a
    // different popup could be the one now showing.
    engine::Ref<UIRevivePopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            // A reward that lands after the offer closed has no round left to extend.
            if (!self || !isShowing || Instance.get() != self.get()) {
                engine::Debug::LogWarning(
                    "UIRevivePopup: video reward after the offer closed; no time given");
                return;
            }
            UIRevivePopup& popup = *self;
            if (popup.rewardButtonDisable) popup.rewardButtonDisable->Disable();
            // A negative value makes Update return at once, which stops the countdown while the
            // popup hides.
            popup.currentCooldownTime = -1;
            // Set before Dismiss lowers isShowing, so whoever sees the offer closed already finds
            // the video marked as watched.
            isWatchedVideo = true;
            if (GameController* gc = GameController::Instance())
                if (gc->Hole) gc->Hole->AddRevieTime(popup.TimeAddition());
            MetaHooks::Call(MetaHooks::PlayReviveSfx);
            Dismiss();
        },
        "revive");
}

void UIRevivePopup::Refuse() {
    if (!isShowing) return;
    if (noThankDisable) noThankDisable->Disable();
    // isWatchedVideo stays false, so the round sees a refusal just as it sees a timeout.
    Dismiss();
}

ENGINE_REGISTER_TYPE(UIRevivePopup)
