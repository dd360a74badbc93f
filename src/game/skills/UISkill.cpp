/*
 * Runs a skill button as two states held in canActive. A press while ready goes to ActiveSkill,
 * which clears the flag and fires; Update then counts _currentTime down and calls MakeSkillReady
 * at zero. MakeSkillReady refills _currentTime for the next use, so it has to run before each
 * ActiveSkill. Init does this the first time, and the rewarded video path calls both in that
 * order.
 */
#include "game/skills/UISkill.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/skills/UISkillManager.h"
#include "game/skills/SkillBase.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialManager.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "services/Ads.h"

namespace {
constexpr float kAdSymbolTweenSeconds = 0.5f;
}

void UISkill::Reflect(engine::TypeBuilder<UISkill>& t) {
    t.Field("activeButton", &UISkill::activeButton)
        .Field("skillSymbol", &UISkill::skillSymbol)
        .Field("fillImage", &UISkill::fillImage)
        .Field("adSymbol", &UISkill::adSymbol)
        .Field("cooldownText", &UISkill::cooldownText)
        .Method("SkillButtonClick", &UISkill::SkillButtonClick);
}

// The label can read 0 while the cooldown still runs: 0.4 s left gives 0. With 2.5 s left it gives
// 2, with 3.5 s it gives 4.
int UISkill::CooldownLabel(float secondsLeft) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return static_cast<int>(std::nearbyint(secondsLeft));
}

// Needs a non-null skill, because its name is read without a check.
void UISkill::Init(SkillBase* skillBase) {
    _skillBase = skillBase;
    engine::Ref<SkillBase> skill(skillBase);
    // The closure keeps its own reference and tests it on each press, so a skill destroyed in the
    // meantime is not called.
    OnSkillActive = [skill] {
        if (skill) skill->Active();
    };
    gameObject()->name = engine::EnumName(skillBase->skillName);
    if (skillSymbol) skillSymbol->sprite = skillBase->GetIconButtonSkill();
    MakeSkillReady();
    // An id of 0 means not yet registered. A second listener would turn one press into two clicks,
    // the first firing the skill and the second landing in its cooldown.
    if (activeButton && clickListener_ == 0)
        clickListener_ = activeButton->onClick.AddListener([this] { SkillButtonClick(); });
    if (adSymbol) {
        // Hidden by scale from the start; the symbol grows only when a press begins a cooldown.
        adSymbol->setLocalScale({0, 0, 0});
        adSymbol->gameObject()->SetActive(CanWatchAdsToUseSkill);
    }
}

void UISkill::OnDestroy() {
    // The listener captures this directly, so it must not outlive the component.
    if (activeButton && clickListener_ != 0) activeButton->onClick.RemoveListener(clickListener_);
    clickListener_ = 0;
}

void UISkill::MakeSkillReady() {
    _currentTime = _skillBase ? static_cast<float>(_skillBase->GetTimeCooldown()) : 0.0f;
    if (fillImage) fillImage->gameObject()->SetActive(false);
    if (cooldownText) cooldownText->gameObject()->SetActive(false);
    if (adSymbol) engine::DOScale(adSymbol.get(), 0.0f, kAdSymbolTweenSeconds).SetTarget(adSymbol.get());
    canActive = true;
}

void UISkill::Update() {
    if (canActive) return;
    _currentTime -= engine::Time::deltaTime();
    const float max = _skillBase ? static_cast<float>(_skillBase->GetTimeCooldown()) : 0.0f;
    // With a cooldown of 10 s and 2.5 s left the overlay is a quarter full. The test on max avoids
    // dividing by zero.
    if (fillImage) fillImage->fillAmount = max > 0 ? _currentTime / max : 0.0f;
    if (cooldownText) cooldownText->text = std::to_string(CooldownLabel(_currentTime));
    if (_currentTime <= 0) MakeSkillReady();
}

void UISkill::SkillButtonClick() {
    if (canActive) {
        if (adSymbol) engine::DOScale(adSymbol.get(), 1.0f, kAdSymbolTweenSeconds).SetTarget(adSymbol.get());
        // Comes before the skill fires, so the tutorial's hold on time is already released by
        // then.
        CompleteSkillTutorialIfPending();
        ActiveSkill();
        return;
    }
    if (!CanWatchAdsToUseSkill || !_skillBase) return;
    // The reward may arrive after the button is gone, so the callback checks this reference before
    // using it.
    engine::Ref<UISkill> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            if (!self) return;
            // Refills the timer first. With 3 s of 10 left, firing without this step would start
            // the new cooldown at 3.
            self->MakeSkillReady();
            self->ActiveSkill();
        },
        _skillBase->GetRewardID() + "_reset_cooldown");
}

void UISkill::ActiveSkill() {
    // Cleared before the skill runs, so a press that arrives meanwhile is treated as one during
    // the cooldown.
    canActive = false;
    if (fillImage) {
        fillImage->gameObject()->SetActive(true);
        fillImage->fillAmount = 1;
    }
    if (cooldownText) {
        cooldownText->gameObject()->SetActive(true);
        cooldownText->text = std::to_string(CooldownLabel(_currentTime));
    }
    if (OnSkillActive) OnSkillActive();
}

// Closes the pending tutorial on the first use of a skill. With a tutorial object present,
// completion goes through it; otherwise the profile flag is set here directly.
void UISkill::CompleteSkillTutorialIfPending() {
    if (Profile::Instance().IsSkillTutorialComplete()) return;
    PopupTutorial::Dismiss();
    // Must use the same key that UISkillManager held time with, or the battle would stay paused.
    engine::Time::Release(UISkillManager::TutorialHold);
    TutorialManager* manager = TutorialManager::Instance();
    if (manager && manager->useSkillTutorial)
        manager->useSkillTutorial->CompleteTutorial();
    else
        Profile::Instance().SetIsSkillTutorialComplete(true);
}

ENGINE_REGISTER_TYPE(UISkill)
