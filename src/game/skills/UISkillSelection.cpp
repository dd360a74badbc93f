/*
 * Runs a card that sells one skill for coins or a video. Init binds the skill, the buttons and the
 * callback, and UpdateUI picks which button to offer from the coin balance. OnBuy and ADReward are
 * two ways to the same end, SkillEarned, which marks the card taken, tells the owner and fills the
 * tick. Once taken_ is set both ways return early, so a card is neither charged nor granted twice.
 */
#include "game/skills/UISkillSelection.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/data/Profile.h"
#include "game/skills/SkillBase.h"
#include "services/Ads.h"
#include "services/Analytic.h"

void UISkillSelection::Reflect(engine::TypeBuilder<UISkillSelection>& t) {
    t.Field("childRect", &UISkillSelection::childRect)
        .Field("buyButton", &UISkillSelection::buyButton)
        .Field("adRewardButton", &UISkillSelection::adRewardButton)
        .Field("skillSymbol", &UISkillSelection::skillSymbol)
        .Field("priceText", &UISkillSelection::priceText)
        .Field("greenTickImage", &UISkillSelection::greenTickImage)
        .Field("nameText", &UISkillSelection::nameText)
        .Field("effectText", &UISkillSelection::effectText)
        .Method("OnBuy", &UISkillSelection::OnBuy)
        .Method("ADReward", &UISkillSelection::ADReward);
}

void UISkillSelection::Init(SkillBase* skill, std::function<void(UISkillSelection*)> onBought) {
    skillBase = skill;
    OnBought = std::move(onBought);
    // The ids double as flags: 0 means not registered. Calling Init again swaps the skill and the
    // callback but adds no further listeners, which OnDestroy could not remove as it knows one id
    // per button.
    if (buyButton && buyListener_ == 0) buyListener_ = buyButton->onClick.AddListener([this] { OnBuy(); });
    if (adRewardButton && adListener_ == 0)
        adListener_ = adRewardButton->onClick.AddListener([this] { ADReward(); });
    // Comes last because it reads the skill stored above.
    UpdateUI();
}

void UISkillSelection::OnDestroy() {
    // Both listeners capture this directly, so they have to go before the component does.
    if (buyButton && buyListener_) buyButton->onClick.RemoveListener(buyListener_);
    if (adRewardButton && adListener_) adRewardButton->onClick.RemoveListener(adListener_);
    buyListener_ = adListener_ = 0;
}

void UISkillSelection::UpdateUI() {
    if (!skillBase) return;
    if (skillSymbol) skillSymbol->sprite = skillBase->GetIconSkill();
    if (nameText) nameText->text = skillBase->title;
    if (effectText) effectText->text = skillBase->effect;
    if (greenTickImage) greenTickImage->fillAmount = 0;
    const int price = skillBase->GetPrice();
    // A price of 0 or below reads FREE, and OnBuy then needs no coins beyond a balance of 0.
    if (priceText) priceText->text = price <= 0 ? "FREE" : std::to_string(price);
    // Exactly one of the two buttons is offered: at a price of 500, a balance of 500 shows the buy
    // button and 499 shows the video button.
    const bool affordable = Profile::Instance().CoinAmount() >= price;
    if (buyButton) buyButton->gameObject()->SetActive(affordable);
    if (adRewardButton) adRewardButton->gameObject()->SetActive(!affordable);
}

// Overrides the choice made from the coin balance. A later UpdateUI, which Init also runs, would
// decide by coins again.
void UISkillSelection::ShowAdOnly() {
    if (buyButton) buyButton->gameObject()->SetActive(false);
    if (adRewardButton) adRewardButton->gameObject()->SetActive(true);
}

void UISkillSelection::Shrink(engine::Button* button) {
    if (!button) return;
    // Turned off at once, before the tween, so the button takes no more clicks while it shrinks.
    button->interactable = false;
    engine::Transform* t = button->transform();
    // The height and depth are kept as they are, so a button at (1, 1, 1) narrows to (0, 1, 1).
    const engine::Vector3 s = t->localScale();
    // Text is drawn at its own size whatever the scale: hide the button once it has shrunk, or its
    // price stays floating on the taken card.
    engine::Ref<engine::GameObject> shrunk(button->gameObject());
    engine::DOScale(t, engine::Vector3(0, s.y, s.z), ButtonShrinkSeconds)
        .SetUpdate(true)
        .SetTarget(t)
        .OnComplete([shrunk] {
            if (shrunk) shrunk->SetActive(false);
        });
}

void UISkillSelection::OnBuy() {
    if (taken_ || !skillBase) return;
    Profile& profile = Profile::Instance();
    const int price = skillBase->GetPrice();
    // The button only shows when the coins cover the price; a late tap must not go below 0.
    if (profile.CoinAmount() < price) {
        engine::Debug::LogWarning("UISkillSelection: " + std::to_string(profile.CoinAmount()) +
                                  " coins do not cover the price " + std::to_string(price));
        return;
    }
    // Paid before SkillEarned, so the owner's callback already sees the new balance: 700 coins
    // less a price of 500 leaves 200.
    profile.SetCoinAmount(profile.CoinAmount() - price);
    SkillEarned();
    Shrink(buyButton.get());
    Analytic::LogEvent(skillBase->GetRewardID() + "_gold");
}

void UISkillSelection::ADReward() {
    if (taken_ || !skillBase) return;
    engine::Ref<UISkillSelection> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            // Checked again when the reward arrives, because the card may have been destroyed or
            // taken during the video.
            if (!self || self->taken_) return;
            Shrink(self->adRewardButton.get());
            self->SkillEarned();
        },
        skillBase->GetRewardID());
}

void UISkillSelection::SkillEarned() {
    // Set before the callback, so that anything the owner does to this card in response already
    // finds it taken.
    taken_ = true;
    if (OnBought) OnBought(this);
    if (greenTickImage)
        engine::DOFillAmount(greenTickImage.get(), 1, TickFillSeconds).SetUpdate(true).SetTarget(greenTickImage.get());
}

ENGINE_REGISTER_TYPE(UISkillSelection)
