/*
 * Presents one skin and either gives it to the player through an animated sequence or moves the
 * reward track on. Show stores the skin data before Init, which reads the sprite from it. The free
 * claim and the video both lead to the IE_Reward coroutine, which records the skin, puts it on the
 * hole, locks the buttons, plays the effects and dismisses the popup. rewarding_ is raised at the
 * start of that coroutine and turns away further taps until the next Init lowers it.
 */
#include "meta/Popups/UINewSkinPopup.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/presentation/HoleSkin.h"
#include "meta/Popups/NoThankDisable.h"
#include "meta/Popups/RewardButtonDisable.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Popups/PopupManager.h"

bool UINewSkinPopup::collected = false;
engine::Ref<UINewSkinPopup> UINewSkinPopup::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] {
        UINewSkinPopup::collected = false;
        UINewSkinPopup::Instance.reset();
    });
    return true;
}();
}  // namespace

void UINewSkinPopup::Reflect(engine::TypeBuilder<UINewSkinPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("onRewarded", &UINewSkinPopup::onRewarded)
        .Field("OnShowed", &UINewSkinPopup::OnShowed)
        .Field("refuseButton", &UINewSkinPopup::refuseButton)
        .Field("rewardBonusButton", &UINewSkinPopup::rewardBonusButton)
        .Field("freeSkinButton", &UINewSkinPopup::freeSkinButton)
        .Field("skinImage", &UINewSkinPopup::skinImage)
        .Field("lightImage", &UINewSkinPopup::lightImage)
        .Field("disableRewardButton", &UINewSkinPopup::disableRewardButton)
        .Field("disableFreeClaimButton", &UINewSkinPopup::disableFreeClaimButton)
        .Field("disableNothank", &UINewSkinPopup::disableNothank)
        .Field("testSkinType", &UINewSkinPopup::testSkinType)
        .Method("Refuse", &UINewSkinPopup::Refuse)
        .Method("ClaimFreeSkin", &UINewSkinPopup::ClaimFreeSkin)
        .Method("RewardBonus", &UINewSkinPopup::RewardBonus)
        .Method("Test", &UINewSkinPopup::Test);
}

void UINewSkinPopup::Show(const HoleSkinData& skinData) {
    UINewSkinPopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    popup._skinData = skinData;
    // The collect animation in IE_Reward switches this object off, so a popup that is shown again
    // has to switch it back on.
    if (popup.skinImage) popup.skinImage->gameObject()->SetActive(true);
    popup.gameObject()->SetActive(true);
    popup.Init();
    popup.OnShowed.Invoke();
}

void UINewSkinPopup::Dismiss() {
    // Instance is cleared as soon as hiding starts, so a second call returns here and does not
    // hide the popup twice.
    if (!Instance) return;
    Instance->Hide(nullptr);
    Instance.reset();
}

void UINewSkinPopup::Start() {
    BasePopup::Start();
    if (refuseButton) refuseButton->onClick.AddListener([this] { Refuse(); });
    if (rewardBonusButton) rewardBonusButton->onClick.AddListener([this] { RewardBonus(); });
    if (freeSkinButton) freeSkinButton->onClick.AddListener([this] { ClaimFreeSkin(); });
}

void UINewSkinPopup::Init() {
    BasePopup::Init();
    rewarding_ = false;
    // Undoes the lock that IE_Reward puts on all three buttons; the two Active calls below
    // likewise give back the colours it greyed.
    for (auto* b : {refuseButton.get(), rewardBonusButton.get(), freeSkinButton.get()})
        if (b) b->interactable = true;
    if (disableRewardButton) disableRewardButton->Active();
    if (disableFreeClaimButton) disableFreeClaimButton->Active();
    // The award sound comes half a second after opening. The audio manager is looked up when the
    // delay ends, so a missing one just means no sound.
    StartCoroutine(DelayCallbackRealTime(0.5f, [] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayGameAwardSfx();
    }));
    if (skinImage) skinImage->sprite = engine::Sprite::Find(_skinData.skinSprite);
    // IE_Reward shrinks the light to zero, so its scale is restored for the next showing.
    if (lightImage) lightImage->transform()->setLocalScale(engine::Vector3(1));
    // Exactly one of the two claim buttons is offered: the free one until ClaimedFreeSkin is set,
    // the video one from then on.
    const bool claimedFree = Profile::Instance().ClaimedFreeSkin();
    if (rewardBonusButton) rewardBonusButton->gameObject()->SetActive(claimedFree);
    if (freeSkinButton) freeSkinButton->gameObject()->SetActive(!claimedFree);
    // The game's first skin cannot be refused.
    if (!claimedFree && refuseButton) refuseButton->gameObject()->SetActive(false);
    else if (refuseButton) refuseButton->gameObject()->SetActive(true);
}

void UINewSkinPopup::Refuse() {
    if (rewarding_) return;
    if (disableNothank) disableNothank->Disable();
    Dismiss();
    Profile& p = Profile::Instance();
    // Refusing raises the index by one, for example from 2 to 3. IE_Reward does not make this
    // call, so the step belongs to refusal alone.
    p.SetNextSkinRewardIndex(p.NextSkinRewardIndex() + 1);
}

void UINewSkinPopup::ClaimFreeSkin() {
    if (rewarding_) return;
    Analytic::LogEvent("skin_free");
    StartCoroutine(IE_Reward());
    // Init reads this flag, so the next showing offers the video button and lets the player
    // refuse.
    Profile::Instance().SetClaimedFreeSkin(true);
}

void UINewSkinPopup::RewardBonus() {
    if (rewarding_) return;
    // Starting the video does not raise rewarding_, so another claim may begin before the reward
    // arrives. The callback therefore tests the flag again and does not start a second IE_Reward.
    engine::Ref<UINewSkinPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (self && !self->rewarding_) self->StartCoroutine(self->IE_Reward());
        },
        "skin_reward");
}

// Hides the buttons outright, where IE_Reward only makes them stop answering. Init sets the
// visibility of all three again.
void UINewSkinPopup::DisableButtons() {
    for (auto* b : {refuseButton.get(), rewardBonusButton.get(), freeSkinButton.get()})
        if (b) b->gameObject()->SetActive(false);
}

engine::Routine UINewSkinPopup::IE_Reward() {
    // Raised before the first co_await, so a tap handled while the coroutine is suspended already
    // finds it true.
    rewarding_ = true;
    if (disableRewardButton) disableRewardButton->Disable();
    if (disableFreeClaimButton) disableFreeClaimButton->Disable();
    // The skin is recorded and put on before any waiting, so neither depends on the animations
    // running to their end.
    Profile::Instance().AddHoleSkin(_skinData.skinType);
    if (GameController* gc = GameController::Instance())
        if (gc->Hole)
            if (HoleSkinManager* skins = gc->Hole->GetComponentInChildren<HoleSkinManager>()) skins->SetSkin(_skinData.skinType);
    for (auto* b : {refuseButton.get(), rewardBonusButton.get(), freeSkinButton.get()})
        if (b) b->interactable = false;
    onRewarded.Invoke();

    if (lightImage) {
        // The light shrinks to nothing over one second, and the coroutine waits for that before
        // the sound and the collect animation.
        engine::Tween shrink = engine::DOScale(lightImage->transform(), engine::Vector3(0), 1);
        co_await shrink;
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySeparateSfx();
    // Looked up afresh because time has passed since the first lookup. Without a controller or its
    // animations the collect step is skipped and the popup still closes.
    GameController* gc = GameController::Instance();
    if (UIAnimationsController* ui = gc ? gc->UIAnimationsController.get() : nullptr) {
        engine::Ref<UINewSkinPopup> self(this);
        // Named, not a co_await temporary: GCC 12 would release the captured Ref twice and
        // free the popup's RefBlock while the popup still holds it.
        engine::Routine collect = ui->IE_CollectSkin(_skinData, [self] {
            if (self && self->skinImage) self->skinImage->gameObject()->SetActive(false);
        });
        co_await collect;
    }
    collected = true;
    Dismiss();
}

void UINewSkinPopup::Test() {
    // Opens the popup with the skin chosen in testSkinType, through the same Show as a real
    // reward.
    Show(DataManager::Instance()->holeSkinDataList->GetHoleSkinData(testSkinType));
}

ENGINE_REGISTER_TYPE(UINewSkinPopup)
