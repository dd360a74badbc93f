/*
 * Runs the prize wheel's popup from opening to payout. Show sets the buttons from the profile and
 * activates the popup, and Init builds the wheel if nothing has yet. A free tap spends CanSpin and
 * starts the spin directly, while the other button does so from the rewarded video's callback;
 * both meet in StartSpin. The wheel then calls OnSpinStart, which locks the controls, and
 * OnSpinEnd, which unlocks them, pays the prize and asks for a reminder. A won skin continues in
 * the IE_TookNewSkin coroutine, which ends by redrawing the skin slots.
 */
#include "meta/Wheel/UISpinWheelPopup.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "meta/Wheel/LotteryWheel.h"
#include "meta/Wheel/UILotteryPiece.h"
#include "services/BannerManager.h"
#include "services/NotificationManager.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "services/NotificationManager.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UISpinWheelPopup> UISpinWheelPopup::Instance;

namespace {
constexpr int SpinWheelReminderMinutes = 240;  // the wheel's free spin is back by then

// The initializer runs during static initialization and registers a reset that clears Instance
// along with the engine's other statics.
const bool kRegistered = [] {
    engine::StaticResets::Register([] { UISpinWheelPopup::Instance.reset(); });
    return true;
}();

// Null when there is no GameController, so callers test the result before use.
UIAnimationsController* HomeUI() {
    GameController* gc = GameController::Instance();
    return gc ? gc->UIAnimationsController.get() : nullptr;
}
}  // namespace

// The template's countdown reaches RevieSpin and OnTick through the names given here, so changing
// a string breaks that link even though the code still builds.
void UISpinWheelPopup::Reflect(engine::TypeBuilder<UISpinWheelPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("closeButton", &UISpinWheelPopup::closeButton)
        .Field("spinButton", &UISpinWheelPopup::spinButton)
        .Field("spinAdButton", &UISpinWheelPopup::spinAdButton)
        .Field("nextFreeSpinText", &UISpinWheelPopup::nextFreeSpinText)
        .Field("lotteryWheel", &UISpinWheelPopup::lotteryWheel)
        .Field("timeGroup", &UISpinWheelPopup::timeGroup)
        .Field("completeSpin", &UISpinWheelPopup::completeSpin)
        .Method("ClosePanel", &UISpinWheelPopup::ClosePanel)
        .Method("SpinWheelButtonClick", &UISpinWheelPopup::SpinWheelButtonClick)
        .Method("SpinWheelAdButtonClick", &UISpinWheelPopup::SpinWheelAdButtonClick)
        .Method("RevieSpin", &UISpinWheelPopup::RevieSpin)
        .Method("OnTick", &UISpinWheelPopup::OnTick);
}

void UISpinWheelPopup::Show() {
    UISpinWheelPopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    // The buttons are set before the popup is activated, so it does not appear with the state of
    // an earlier visit.
    popup.ShowStateDisplay();
    popup.gameObject()->SetActive(true);
    popup.Init();
    if (UIAnimationsController* home = HomeUI()) {
        home->ShowTopCurrencyLayer();
        home->ShowOnlyCurrencyUI();
    }
    BannerManager::Instance()->RequestBanner();
}

void UISpinWheelPopup::Dismiss() {
    if (!Instance) return;
    Instance->Hide(nullptr);
    // With Instance dropped, a second Dismiss stops at the check above and does not touch the home
    // screen again.
    Instance.reset();
    if (UIAnimationsController* home = HomeUI()) {
        home->HideTopCurrencyLayer();
        home->ShowHomeUI();
    }
    BannerManager::Instance()->RequestBanner();
}

void UISpinWheelPopup::ClosePanel() {
    Dismiss();
}

void UISpinWheelPopup::Init() {
    BasePopup::Init();
    TryInit();
    // A skin on show may have become owned since it was drawn. One such slot is enough to redraw
    // every skin slot.
    if (lotteryWheel && lotteryWheel->CheckSkinExisted())
        for (auto& piece : lotteryWheel->uiLotteryPieces)
            if (piece && piece->rewardType == LotteryRewardType::HoleSkin) piece->UpdateUI();
}

void UISpinWheelPopup::Start() {
    BasePopup::Start();
    // Without this guard a second Start would add the listeners again and one tap would run each
    // handler twice.
    if (!hooked_) {
        hooked_ = true;
        if (closeButton) closeButton->onClick.AddListener([this] { ClosePanel(); });
        if (spinButton) spinButton->onClick.AddListener([this] { SpinWheelButtonClick(); });
        if (spinAdButton) spinAdButton->onClick.AddListener([this] { SpinWheelAdButtonClick(); });
    }
    TryInit();
}

// Reached from PreWarm, Init, Start and StartSpin, and the first call that finds a wheel builds
// it. With no wheel the flag stays false, so a later call can still do the work.
void UISpinWheelPopup::TryInit() {
    if (isInited || !lotteryWheel) return;
    isInited = true;
    lotteryWheel->Init(this);
}

void UISpinWheelPopup::ShowStateDisplay() {
    const bool free = Profile::Instance().CanSpin();
    if (spinButton) spinButton->gameObject()->SetActive(free);
    if (spinAdButton) spinAdButton->gameObject()->SetActive(!free);
    if (timeGroup) timeGroup->SetActive(!free);
}

void UISpinWheelPopup::SpinWheelButtonClick() {
    if (!Profile::Instance().CanSpin() || (lotteryWheel && lotteryWheel->IsSpinning())) return;
    // The free spin is spent and a save requested before the disc turns, so closing the game
    // during the spin does not leave it unspent.
    Profile::Instance().SetCanSpin(false);
    Profile::Instance().RequestSave();
    StartSpin();
    Analytic::LogEvent("spin_click_free");
    OnSpinClicked.Invoke();
}

void UISpinWheelPopup::SpinWheelAdButtonClick() {
    if (lotteryWheel && lotteryWheel->IsSpinning()) return;
    // The video may outlast the popup, so the callback tests this reference before it starts the
    // spin.
    engine::Ref<UISpinWheelPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (self) self->StartSpin();
        },
        "spin_click_reward");
}

void UISpinWheelPopup::StartSpin() {
    if (!lotteryWheel) return;
    TryInit();
    // The wheel clears both handlers at the end of a spin, so they are set anew each time and
    // before Spin, which calls the first one at once.
    lotteryWheel->OnSpinStart([this] { OnSpinStart(); });
    lotteryWheel->OnSpinEnd([this](const LotteryPiece& piece) { OnSpinEnd(piece); });
    // Spin reads its starting angle from the disc, so the disc must be back at rest first or the
    // picked piece would stop away from the pointer.
    lotteryWheel->ResetSpinWheel();
    lotteryWheel->Spin();
}

void UISpinWheelPopup::SetSpinButtonsInteractable(bool on) {
    if (spinButton) spinButton->interactable = on;
    if (spinAdButton) spinAdButton->interactable = on;
}

void UISpinWheelPopup::OnSpinStart() {
    SetSpinButtonsInteractable(false);
    // Hidden until OnSpinEnd, so the player cannot close the popup with it while a prize is
    // pending.
    if (closeButton) closeButton->gameObject()->SetActive(false);
}

// The wheel is already marked idle when this runs, so the buttons can start another spin straight
// away.
void UISpinWheelPopup::OnSpinEnd(const LotteryPiece& piece) {
    SetSpinButtonsInteractable(true);
    if (closeButton) closeButton->gameObject()->SetActive(true);
    switch (piece.rewardType) {
        case LotteryRewardType::Gold:
            MetaHooks::AddCoinWithEffect(piece.amount, nullptr);
            break;
        case LotteryRewardType::Gem:
            MetaHooks::AddGemWithEffect(piece.amount, nullptr);
            break;
        case LotteryRewardType::HoleSkin: {
            // The skin is granted and a save requested before the new-skin popup opens, so owning
            // it does not depend on that sequence finishing.
            Profile::Instance().AddHoleSkin(piece.SkinType);
            Profile::Instance().RequestSave();
            const HoleSkinData& skin = DataManager::Instance()->holeSkinDataList->GetHoleSkinData(piece.SkinType);
            engine::Debug::Log("Received Hole Skin Reward: " + engine::EnumName(skin.skinType));
            StartCoroutine(IE_TookNewSkin(skin));
            break;
        }
    }
    // After a free spin this is where the free button gives way to the video button and the
    // countdown; during the spin it was merely disabled.
    ShowStateDisplay();
    completeSpin.Invoke();
    NotificationManager::Instance()->NotifyForSpinWheel(SpinWheelReminderMinutes);
}

void UISpinWheelPopup::RevieSpin() {
    Profile::Instance().SetCanSpin(true);
    ShowStateDisplay();
}

void UISpinWheelPopup::OnTick(std::string time) {
    if (enabled() && nextFreeSpinText) nextFreeSpinText->text = ClockText(time);
}

// The first part is copied as it is and each later part of one character gets a leading zero:
// "0:23:4" yields "0", ":23" and ":04". Text without a colon comes back unchanged.
std::string UISpinWheelPopup::ClockText(const std::string& time) {
    std::string out;
    size_t start = 0;
    for (bool first = true;; first = false) {
        const size_t colon = time.find(':', start);
        const std::string part = time.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!first) out += ':';
        if (!first && part.size() == 1) out += '0';
        out += part;
        if (colon == std::string::npos) return out;
        start = colon + 1;
    }
}

// The skin is taken by value so that the coroutine owns its copy across the waits below, whatever
// happens to the caller's reference.
engine::Routine UISpinWheelPopup::IE_TookNewSkin(HoleSkinData skinData) {
    UINewSkinPopup::Show(skinData);
    engine::Ref<UINewSkinPopup> popup = UINewSkinPopup::Instance;
    if (popup) popup->DisableButtons();
    co_await engine::Wait(1);
    // The popup may have gone during the wait, so the reference is tested again.
    if (popup) co_await popup->IE_Reward();
    // The skin just won is now owned, so the slots draw new ones. Waiting until here keeps the won
    // skin on the wheel while the reward plays.
    if (lotteryWheel)
        for (auto& piece : lotteryWheel->uiLotteryPieces)
            if (piece && piece->rewardType == LotteryRewardType::HoleSkin) piece->UpdateUI();
}

ENGINE_REGISTER_TYPE(UISpinWheelPopup)
