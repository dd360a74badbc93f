/*
 * Decides at show time whether the offer of boosters is free, then lets either claim button lead
 * to the same grant. Show spends the free use and picks which claim button is visible; Claim runs
 * GetAdditionBuff and then Dismiss. CollectRewards runs at once in the free case and from the
 * video's reward callback otherwise. The static isFree carries the decision from Show to the
 * claim, and Instance doubles as the guard that makes taps on a closing popup do nothing.
 */
#include "meta/Popups/UIAdditionalPowersPopup.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMoving.h"
#include "meta/Popups/MetaHooks.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UIAdditionalPowersPopup> UIAdditionalPowersPopup::Instance;
bool UIAdditionalPowersPopup::isFree = false;

namespace {
void RegisterTestPopup() {
    Merrox::Framework::PopupManager::SetTestPopup(&UIAdditionalPowersPopup::Show);
}

// The manager's developer hook is cleared with every world; setting it first puts the
// manager's own reset ahead of the one that sets it again.
const bool kRegistered = [] {
    RegisterTestPopup();
    engine::StaticResets::Register([] {
        UIAdditionalPowersPopup::Instance.reset();
        UIAdditionalPowersPopup::isFree = false;
        RegisterTestPopup();
    });
    return true;
}();

::Hole* SceneHole() {
    GameController* gc = GameController::Instance();
    return gc ? gc->Hole.get() : nullptr;
}

// A booster button's GetPower, or the booster's effect on the hole when no button is wired.
void GivePower(const std::function<void()>& button, void (*direct)(::Hole&)) {
    if (button) {
        button();
        return;
    }
    if (::Hole* hole = SceneHole()) direct(*hole);
}
}  // namespace

void UIAdditionalPowersPopup::Reflect(engine::TypeBuilder<UIAdditionalPowersPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UIAdditionalPowersPopup::closeButton)
        .Field("rewardButton", &UIAdditionalPowersPopup::rewardButton)
        .Field("freeButton", &UIAdditionalPowersPopup::freeButton)
        .Method("Claim", &UIAdditionalPowersPopup::Claim)
        .Method("ClosePanel", &UIAdditionalPowersPopup::ClosePanel);
}

void UIAdditionalPowersPopup::Show() {
    UIAdditionalPowersPopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    Profile& profile = Profile::Instance();
    // The profile flag is true once the free use is spent: a profile with false gets isFree = true
    // here, and the next Show, finding true, asks for the video.
    isFree = !profile.UseFreeThreeBooster();
    if (isFree) {
        profile.SetUseFreeThreeBooster(true);
        profile.RequestSave();
    }
    popup.gameObject()->SetActive(true);
    if (popup.freeButton) popup.freeButton->gameObject()->SetActive(isFree);
    if (popup.rewardButton) popup.rewardButton->gameObject()->SetActive(!isFree);
    popup.Init();
}

void UIAdditionalPowersPopup::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
}

void UIAdditionalPowersPopup::Init() {
    BasePopup::Init();
    if (rewardButton) {
        engine::Transform* t = rewardButton->transform();
        // Starting from zero makes the button grow to full size over half a second each time the
        // popup opens.
        t->setLocalScale(engine::Vector3(0));
        engine::DOScale(t, 1.0f, 0.5f).SetUpdate(setUpdateTween);
    }
}

void UIAdditionalPowersPopup::AddListener() {
    BasePopup::AddListener();
    if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
    if (rewardButton) rewardButton->onClick.AddListener([this] { Claim(); });
    if (freeButton) freeButton->onClick.AddListener([this] { Claim(); });
}

void UIAdditionalPowersPopup::RemoveListener() {
    BasePopup::RemoveListener();
    for (const auto* b : {&closeButton, &rewardButton, &freeButton})
        if (*b) (*b)->onClick.RemoveAllListeners();
}

void UIAdditionalPowersPopup::Claim() {
    // A second tap during the hide animation finds the offer already taken.
    if (Instance.get() != this) return;
    // In the free case the boosters are granted inside this call; in the video case the popup
    // closes while the reward may still be pending.
    GetAdditionBuff();
    Dismiss();
}

void UIAdditionalPowersPopup::ClosePanel() {
    if (Instance.get() != this) return;
    Dismiss();
}

void UIAdditionalPowersPopup::GetAdditionBuff() {
    MetaHooks::Call(MetaHooks::PlaySeparateSfx);
    if (isFree) {
        CollectRewards();
        return;
    }
    // The callback tests self but does not compare it with Instance: Claim dismisses the popup
    // right after this call, so a reward arriving later would fail that comparison and be lost.
    engine::Ref<UIAdditionalPowersPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (self) self->CollectRewards();
        },
        "buff_all");
}

void UIAdditionalPowersPopup::CollectRewards() {
    // Each booster falls back on its own. A wired hook runs instead of the direct effect, not in
    // addition to it, and with neither a hook nor a hole in the scene that booster is skipped.
    GivePower(MetaHooks::TimerBoosterGetPower,
              [](::Hole& h) { h.AddBoosterTime(DataManager::Instance()->GetTimeRewardBonus()); });
    GivePower(MetaHooks::MagnetBoosterGetPower, [](::Hole& h) { h.ActiveMagnet(); });
    GivePower(MetaHooks::SpeedBoosterGetPower, [](::Hole& h) {
        if (h.HoleMoving) h.HoleMoving->BoosterSpeed();
    });
    Analytic::LogEvent("buff_all_level_" + std::to_string(Profile::Instance().Level()));
}

ENGINE_REGISTER_TYPE(UIAdditionalPowersPopup)
