/*
 * Deals skill cards before a battle, sells them through a card callback, and hands control back
 * when the fight begins. Show stores the level and the closing callback, then Init starts
 * ShowRoutine, which deals the cards, slides them in and later reveals the refuse button.
 * Purchases arrive in OnBuy, which shrinks the shared _selectList; an empty list or a refusal
 * leads to StartFighting. The fighting_ flag joins the two paths: it makes the ending run once per
 * showing and stops a waiting ShowRoutine from revealing the button.
 */
#include "game/skills/UISkillSelectionPopup.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "framework/Helpers/RGUtility.h"
#include "framework/Helpers/URandom.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/skills/SkillBase.h"
#include "game/skills/SkillManager.h"
#include "game/skills/UISkillManager.h"
#include "game/skills/UISkillSelection.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Buttons/CrossFadeForButton.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UISkillSelectionPopup> UISkillSelectionPopup::Instance;

namespace {
// The initialiser runs during static initialisation, so the reset of the shared Instance is
// registered without any popup having been created.
const bool kRegistered = [] {
    engine::StaticResets::Register([] { UISkillSelectionPopup::Instance.reset(); });
    return true;
}();

constexpr float kTitleStartScale = 1.5f;
constexpr float kTitleSeconds = 0.5f;
constexpr float kDismissSeconds = 0.5f;

// Null when there is no controller or it holds no animations object, so callers test the result
// before touching the currency bar.
UIAnimationsController* HomeUI() {
    GameController* gc = GameController::Instance();
    return gc ? gc->UIAnimationsController.get() : nullptr;
}
}  // namespace

void UISkillSelectionPopup::Reflect(engine::TypeBuilder<UISkillSelectionPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("buttonTemplate", &UISkillSelectionPopup::buttonTemplate)
        .Field("containButtons", &UISkillSelectionPopup::containButtons)
        .Field("refuseButton", &UISkillSelectionPopup::refuseButton)
        .Field("refuseCrossFade", &UISkillSelectionPopup::refuseCrossFade)
        .Field("titleText", &UISkillSelectionPopup::titleText)
        .Field("refuseLabel", &UISkillSelectionPopup::refuseLabel)
        .Field("refuseText", &UISkillSelectionPopup::refuseText)
        .Field("fightText", &UISkillSelectionPopup::fightText)
        .Field("refuseWaitTime", &UISkillSelectionPopup::refuseWaitTime)
        .Field("cardSpacing", &UISkillSelectionPopup::cardSpacing)
        .Method("Refuse", &UISkillSelectionPopup::Refuse);
}

// The level and callback must be stored before Init, because Init starts the routine that deals
// from _levelData. Showing again replaces both.
void UISkillSelectionPopup::Show(const LevelData& levelData, std::function<void()> onClosePanel) {
    UISkillSelectionPopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    popup.gameObject()->SetActive(true);
    popup._levelData = levelData;
    popup.OnClosePanel = std::move(onClosePanel);
    popup.Init();
}

// Does nothing when no popup exists. The duration is set before the shared dismissal is called, so
// that it is in place when closing starts.
void UISkillSelectionPopup::Dismiss() {
    if (!Instance) return;
    Instance->animDuration = kDismissSeconds;
    Merrox::Framework::DismissPopup(Instance);
}

// A refuseListener_ of 0 means not subscribed, so calling this twice does not add a second click
// handler.
void UISkillSelectionPopup::AddListener() {
    BasePopup::AddListener();
    if (refuseButton && refuseListener_ == 0) refuseListener_ = refuseButton->onClick.AddListener([this] { Refuse(); });
}

void UISkillSelectionPopup::RemoveListener() {
    BasePopup::RemoveListener();
    if (refuseButton && refuseListener_) refuseButton->onClick.RemoveListener(refuseListener_);
    // Cleared even if the button is gone, so that a later AddListener can subscribe afresh.
    refuseListener_ = 0;
}

void UISkillSelectionPopup::Init() {
    BasePopup::Init();
    // The popup instance can be shown again, so the previous fight's flag and the "fight" label
    // have to be undone here.
    fighting_ = false;
    if (refuseLabel) refuseLabel->text = refuseText;
    StartCoroutine(ShowRoutine());
}

std::vector<SkillName> UISkillSelectionPopup::DealSkills(URandom& random, const std::vector<SkillName>& skills,
                                                         int spawnLimit) {
    // Negative limits become 0 before the cast to size_t below; a raw -1 would turn into a huge
    // number and deal the whole list. With 3 skills, a limit of 5 gives 3 cards and a limit of -1
    // gives none.
    int count = std::max(0, spawnLimit);
    if (static_cast<size_t>(count) > skills.size()) {
        engine::Debug::LogError("UISkillSelectionPopup: spawnLimit " + std::to_string(spawnLimit) +
                                " is more than the level's " + std::to_string(skills.size()) +
                                " skills; dealing them all");
        count = static_cast<int>(skills.size());
    }
    return RGUtility::RandomPick(random, skills, count);
}

// Rebuilds the row from _levelData. Cards still listed from an earlier showing are destroyed
// first, and the list is cleared so that it holds only this deal.
void UISkillSelectionPopup::DealCards() {
    for (auto& card : _selectList)
        if (card) engine::Destroy(card->gameObject());
    _selectList.clear();

    // Seeded from the run's generator, so a run with the same seed deals the same cards.
    URandom random(static_cast<uint32_t>(engine::Random::Range(0, INT_MAX)));
    const std::vector<SkillName> names = DealSkills(random, _levelData.skills, _levelData.spawnLimit);
    SkillManager* registry = SkillManager::Instance();
    // The registry is needed only to look up dealt skills, so a level that deals none passes
    // without one.
    if (!registry && !names.empty()) throw std::logic_error("UISkillSelectionPopup: the scene has no SkillManager");
    // Without a container the cards are parented to the popup itself.
    engine::Transform* row = containButtons ? static_cast<engine::Transform*>(containButtons.get()) : transform();
    // Centres the row on x = 0. With a spacing of 330, three cards stand at -330, 0 and 330, and
    // two at -165 and 165. The zero case is separate because size() - 1 would wrap around on an
    // empty list.
    const float first = -0.5f * cardSpacing * static_cast<float>(names.size() > 0 ? names.size() - 1 : 0);
    for (size_t i = 0; i < names.size(); ++i) {
        engine::GameObject* go = buttonTemplate.Instantiate(row);
        go->name = engine::EnumName(names[i]) + " Skill";
        auto* card = go->GetComponent<UISkillSelection>();
        if (!card)
            throw engine::ContentError(buttonTemplate.path(), "", "the card template has no UISkillSelection on its root");
        // The root takes the horizontal place and the child body the vertical offset, so the slide
        // can animate the body's y without disturbing the row.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform()))
            rect->setAnchoredPosition({first + cardSpacing * static_cast<float>(i), 0});
        if (card->childRect) card->childRect->setAnchoredPosition({0, CardStartY});
        card->Init(&registry->GetSkill(names[i]), [this](UISkillSelection* c) { OnBuy(c); });
        _selectList.emplace_back(card);
    }
    // Runs after Init has given each card its skill, since the price is changed through
    // card->skillBase. UpdateUI is then needed again to show the new price.
    if (Profile::Instance().Level() <= FreeUpToLevel) {
        // The registry's skill itself: the rest of the level keeps the price.
        for (auto& card : _selectList) {
            card->skillBase->price = 0;
            card->UpdateUI();
        }
    }
}

// Prepares the title and currency bar, deals and slides the cards, then takes one of three
// endings: the buying tutorial, no refuse button, or the button after a delay. The button is
// hidden first because an earlier showing may have left it active.
engine::Routine UISkillSelectionPopup::ShowRoutine() {
    if (refuseCrossFade) refuseCrossFade->Disable();
    if (refuseButton) refuseButton->gameObject()->SetActive(false);
    const int level = Profile::Instance().Level();
    currencyShown_ = false;
    // currencyShown_ records that this popup raised the bar, so StartFighting hides only what was
    // shown here.
    if (level > CurrencyBarAboveLevel) {
        if (UIAnimationsController* ui = HomeUI()) {
            ui->ShowCurrencyUI();
            ui->ShowTopCurrencyLayer();
            currencyShown_ = true;
        }
    }
    if (titleText) {
        engine::Transform* t = titleText->transform();
        // The title shrinks from 1.5 times its size while fading in from clear; both start values
        // are set before the tweens begin.
        t->setLocalScale({kTitleStartScale, kTitleStartScale, kTitleStartScale});
        engine::DOScale(t, 1.0f, kTitleSeconds).SetUpdate(true).SetTarget(t);
        engine::Color c = titleText->color;
        c.a = 0;
        titleText->color = c;
        engine::DOFade(titleText.get(), 1, kTitleSeconds).SetUpdate(true).SetTarget(titleText.get());
    }

    DealCards();
    for (size_t i = 0; i < _selectList.size(); ++i) {
        engine::RectTransform* body = _selectList[i]->childRect.get();
        if (!body) continue;
        // Each card starts 0.1 s after the one before: three cards start at 0, 0.1 and 0.2 s, and
        // the last lands at 0.7 s.
        engine::DOAnchorPosY(body, 0, CardSlideSeconds)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(CardSlideStagger * static_cast<float>(i))
            .SetUpdate(true)
            .SetTarget(body);
    }
    // Waits until the last card starts moving, not until it lands: 0.2 s for three cards. The
    // empty check keeps size() - 1 from wrapping.
    if (!_selectList.empty()) co_await engine::WaitRealtime(CardSlideStagger * static_cast<float>(_selectList.size() - 1));

    Profile& profile = Profile::Instance();
    // Until a first purchase is recorded, the hand points at the first card's buy button and the
    // routine ends here, leaving the refuse button hidden.
    if (!profile.IsFirstTimeBuySkillTutorialComplete()) {
        co_await engine::WaitRealtime(TutorialDelaySeconds);
        if (!_selectList.empty() && _selectList.front()->buyButton) {
            HandTutData hand{true};
            PopupTutorial::Show(_selectList.front()->buyButton->transform(), &hand, false);
            if (PopupTutorial::Instance) PopupTutorial::Instance->DisableBackground();
        }
        co_return;
    }
    if (level == NoRefuseLevel) co_return;
    // Shown only as it fades in: its label would stand alone meanwhile.
    co_await engine::WaitRealtime(refuseWaitTime);
    // The last card may have been taken during the wait, in which case the fight has begun and the
    // button must stay hidden.
    if (fighting_) co_return;
    if (refuseButton) refuseButton->gameObject()->SetActive(true);
    if (refuseCrossFade) refuseCrossFade->Active();
}

// Called by a card once it is taken. The skill joins the battle row, then the card leaves
// _selectList, which therefore holds only cards still on offer.
void UISkillSelectionPopup::OnBuy(UISkillSelection* card) {
    if (UISkillManager* row = UISkillManager::Instance()) {
        row->gameObject()->SetActive(true);
        if (row->contain) row->contain->gameObject()->SetActive(true);
        row->SpawnSkill(*card);
    }
    // Empty references are dropped too, so the loop below can dereference each remaining entry.
    std::erase_if(_selectList, [card](const engine::Ref<UISkillSelection>& c) { return !c || c.get() == card; });
    Profile& profile = Profile::Instance();
    if (!profile.IsFirstTimeBuySkillTutorialComplete()) {
        profile.SetIsFirstTimeBuySkillTutorialComplete(true);
        PopupTutorial::Dismiss();
    }
    // Taking the last card leaves nothing to choose, so the fight starts without a press of the
    // button.
    if (_selectList.empty()) {
        StartFighting();
        return;
    }
    for (auto& rest : _selectList) rest->ShowAdOnly();
    if (refuseLabel) refuseLabel->text = fightText;
}

// Reached from the refuse button and from the last purchase; the flag lets only the first call
// through.
void UISkillSelectionPopup::StartFighting() {
    if (fighting_) return;
    fighting_ = true;
    if (currencyShown_) {
        if (UIAnimationsController* ui = HomeUI()) {
            ui->HideCurrencyUI();
            ui->HideTopCurrencyLayer();
        }
        currencyShown_ = false;
    }
    if (OnClosePanel) {
        // Moved out and cleared before the call, so the callback runs once and may safely set a
        // new OnClosePanel without it being wiped afterwards.
        auto close = std::move(OnClosePanel);
        OnClosePanel = nullptr;
        close();
    }
    // A delayed call, not a routine: the popup is deactivated long before it fires.
    engine::Tweens::DelayedCall(
        UseSkillTutorialDelaySeconds,
        [] {
            if (UISkillManager* row = UISkillManager::Instance()) row->ShowTutorial();
        },
        true);
    Dismiss();
}

ENGINE_REGISTER_TYPE(UISkillSelectionPopup)
