/*
 * Switches the home screen's groups between layouts and plays the flight of a collected skin to
 * the shop button. A typical layout method stops the running group routines, hides what does not
 * belong and starts new show routines through Run. Stopping comes before hiding, since a show
 * still in progress could bring its group back. The routine handles are kept in fields so that the
 * next layout can stop them; the skin flight is not among them and goes on through layout changes.
 * IsMenuEntering is static and stays true from EnterMenu until the entry sequence ends or is cut
 * off.
 */
#include "ui/Animations/UIAnimationsController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIParticleEmitter.h"
#include "framework/Springs/SpringComposite.h"
#include "game/data/DataManager.h"
#include "game/data/HoleSkinDataList.h"
#include "game/flow/GameController.h"
#include "game/level/Level.h"
#include "ui/Animations/UICanvasGroupFade.h"
#include "ui/Animations/UIMoveAnimation.h"
#include "ui/Animations/UIScaleAnimation.h"

bool UIAnimationsController::IsMenuEntering = false;

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation.
// The reset itself needs no controller object.
const bool registeredResets = [] {
    engine::StaticResets::Register([] { UIAnimationsController::IsMenuEntering = false; });
    return true;
}();

// One helper for the move, scale and fade animations. An unassigned reference is skipped, so a
// scene may leave a group out.
template <class A>
void HideNow(const engine::Ref<A>& a) {
    if (a) a->HideImmediately();
}
}  // namespace

void UIAnimationsController::Reflect(engine::TypeBuilder<UIAnimationsController>& t) {
    // Fields and methods are known to the reflection system by these strings, so renaming a C++
    // member does not by itself change the registered name.
    t.Field("bottomAnimation", &UIAnimationsController::bottomAnimation)
        .Field("leftAnimation", &UIAnimationsController::leftAnimation)
        .Field("rightAnimation", &UIAnimationsController::rightAnimation)
        .Field("levelProgress", &UIAnimationsController::levelProgress)
        .Field("shopAnimation", &UIAnimationsController::shopAnimation)
        .Field("shopButtonAnimation", &UIAnimationsController::shopButtonAnimation)
        .Field("shopButton", &UIAnimationsController::shopButton)
        .Field("coinGemAnimation", &UIAnimationsController::coinGemAnimation)
        .Field("settingAnimation", &UIAnimationsController::settingAnimation)
        .Field("currencyCanvas", &UIAnimationsController::currencyCanvas)
        .Field("shopCanvas", &UIAnimationsController::shopCanvas)
        .Field("skinCollectParticleImage", &UIAnimationsController::skinCollectParticleImage)
        .Field("swipeTutorial", &UIAnimationsController::swipeTutorial)
        .Field("homeUI", &UIAnimationsController::homeUI)
        .Field("gemUI", &UIAnimationsController::gemUI)
        .Field("coinGroup", &UIAnimationsController::coinGroup)
        .Field("gemGroup", &UIAnimationsController::gemGroup)
        .Field("enterMenuOnStart", &UIAnimationsController::enterMenuOnStart)
        .Method("EnterMenu", &UIAnimationsController::EnterMenu)
        .Method("ShowHomeUI", &UIAnimationsController::ShowHomeUI)
        .Method("EnterHole", &UIAnimationsController::EnterHole)
        .Method("EnterBattle", &UIAnimationsController::EnterBattle)
        .Method("ShowOnlyCurrencyUI", &UIAnimationsController::ShowOnlyCurrencyUI)
        .Method("HideHomeUIForSetting", &UIAnimationsController::HideHomeUIForSetting)
        .Method("ShowBottomOnly", &UIAnimationsController::ShowBottomOnly)
        .Method("ShowBottomAndRight", &UIAnimationsController::ShowBottomAndRight)
        .Method("ShowTopCurrencyLayer", &UIAnimationsController::ShowTopCurrencyLayer)
        .Method("HideTopCurrencyLayer", &UIAnimationsController::HideTopCurrencyLayer)
        .Method("ShowOnUIRewardComplete", &UIAnimationsController::ShowOnUIRewardComplete)
        .Method("ShowCurrencyUI", &UIAnimationsController::ShowCurrencyUI)
        .Method("HideCurrencyUI", &UIAnimationsController::HideCurrencyUI)
        .Method("TestCollect", &UIAnimationsController::TestCollect);
}

UIMoveAnimation* UIAnimationsController::BottomMoveAnimation() const {
    return bottomAnimation.get();
}
UICanvasGroupFade* UIAnimationsController::LevelProgress() const {
    return levelProgress.get();
}

bool UIAnimationsController::isLevelBonus() const {
    GameController* gc = GameController::Instance();
    // Also false while there is no controller or level, so callers then get the ordinary layout.
    return gc && gc->Level() && gc->Level()->IsLevelBonus();
}

void UIAnimationsController::Awake() {
    // The shop animation shares the shop button with the left column: both capture the shown
    // places before either hides.
    for (const auto& a : {bottomAnimation, leftAnimation, rightAnimation, shopAnimation})
        if (a) a->EnsureCaptured();
    for (const auto& a : {coinGemAnimation, settingAnimation})
        if (a) a->EnsureCaptured();
    // Hidden at once, without a routine. If enterMenuOnStart is off, the groups stay hidden until
    // a layout method is called.
    HideNow(bottomAnimation);
    HideNow(leftAnimation);
    HideNow(rightAnimation);
    HideNow(coinGemAnimation);
    HideNow(settingAnimation);
    HideNow(levelProgress);
    HideTopCurrencyLayer();
    if (shopCanvas) shopCanvas->overrideSorting = false;
}

void UIAnimationsController::Start() {
    if (enterMenuOnStart) EnterMenu();
}

// Group routines run on the controller, so they go on while a group's own object is hidden.
engine::Coroutine UIAnimationsController::Run(engine::Routine r) {
    return StartCoroutine(std::move(r));
}

void UIAnimationsController::OnDisable() {
    // A sequence cut short by disabling may not reach its own EndEntering, which would leave the
    // static flag up.
    EndEntering();
}

void UIAnimationsController::EndEntering() {
    // Only the controller that raised the static flag lowers it, so disabling one controller
    // cannot end another's entry. Repeated calls do nothing.
    if (!entering) return;
    entering = false;
    IsMenuEntering = false;
}

void UIAnimationsController::StopRoutines() {
    // A stopped sequence never gets to its own EndEntering, so the flag is lowered here.
    // OnAllAnimationCompleted is not raised for an entry that is cut off.
    EndEntering();
    for (engine::Coroutine* c : {&enterMenu, &bottom, &right, &left, &coinGem, &setting, &_progress}) {
        if (c->Running()) StopCoroutine(*c);
        *c = {};
    }
}

// ---------------------------------------------------------------------------- menu entry
void UIAnimationsController::EnterMenu() {
    bottomOnly_ = false;
    if (swipeTutorial) swipeTutorial->SetActive(false);
    StopRoutines();
    // Has to follow StopRoutines, which would lower both flags again.
    IsMenuEntering = entering = true;
    HideNow(bottomAnimation);
    HideNow(leftAnimation);
    HideNow(rightAnimation);
    HideNow(coinGemAnimation);
    HideNow(settingAnimation);
    // A shop or wheel visit took the round's layout, which may leave one counter out.
    ShowBothCounters();
    // The counters and the settings button show alongside the sequence. It does not wait for them,
    // so they may still be moving when OnAllAnimationCompleted is raised.
    if (coinGemAnimation) coinGem = Run(coinGemAnimation->IE_Show());
    if (settingAnimation) setting = Run(settingAnimation->IE_Show());
    enterMenu = Run(EnterMenuSequence());
}

engine::Routine UIAnimationsController::EnterMenuSequence() {
    const bool bonus = isLevelBonus();
    engine::Debug::Log(std::string("is level bonus: ") + (bonus ? "True" : "False"));
    // The bottom group finishes before the sides start; on a bonus level it is left out and the
    // sides start at once.
    if (!bonus && bottomAnimation) co_await bottomAnimation->IE_Show();
    // Started but not awaited, so right and left move together. Only the left one holds up the
    // level progress, and the right one may finish later.
    if (rightAnimation) right = Run(rightAnimation->IE_Show());
    if (leftAnimation) co_await leftAnimation->IE_Show();
    if (levelProgress) co_await levelProgress->IE_Show();
    // Lowered before the event, so listeners already read IsMenuEntering as false.
    EndEntering();
    OnAllAnimationCompleted.Invoke();
}

// ---------------------------------------------------------------------------- other layouts
void UIAnimationsController::EnterHole() {
    StopRoutines();
    HideNow(rightAnimation);
    HideNow(leftAnimation);
    HideNow(bottomAnimation);
    HideNow(settingAnimation);
    HideNow(levelProgress);
    GameController* gc = GameController::Instance();
    const bool hasGemBoy = gc && gc->Level() && gc->Level()->HasGemBoy;
    // A bonus level keeps the coins and a gem-boy level keeps the gems; on other levels the whole
    // currency group is hidden. The bonus test comes first, so a bonus level that also has
    // HasGemBoy shows coins.
    if (isLevelBonus()) {
        if (gemGroup) gemGroup->SetActive(false);
    } else if (hasGemBoy) {
        if (coinGroup) coinGroup->SetActive(false);
    } else {
        HideNow(coinGemAnimation);
    }
}

void UIAnimationsController::EnterBattle() {
    HideNow(coinGemAnimation);
    // Switches the whole object off without a hide animation. The layout methods here do not
    // switch homeUI or gemUI back on.
    if (homeUI) homeUI->gameObject()->SetActive(false);
    if (gemUI) gemUI->gameObject()->SetActive(false);
}

void UIAnimationsController::ShowBothCounters() {
    // Undoes the SetActive(false) with which EnterHole may have taken out one of the counters.
    if (coinGroup) coinGroup->SetActive(true);
    if (gemGroup) gemGroup->SetActive(true);
}

void UIAnimationsController::ShowOnlyCurrencyUI() {
    EnterHole();
    // The shop and the wheel deal in both currencies, whatever the round collects.
    ShowBothCounters();
    // On bonus and gem-boy levels EnterHole leaves the currency group on screen. Hiding it here
    // lets the show start from the hidden state on every level.
    HideNow(coinGemAnimation);
    HideNow(settingAnimation);
    if (coinGemAnimation) coinGem = Run(coinGemAnimation->IE_Show());
}

void UIAnimationsController::HideHomeUIForSetting() {
    EnterHole();
    // Needed for bonus and gem-boy levels, where EnterHole keeps the currency group visible.
    HideNow(coinGemAnimation);
    HideNow(settingAnimation);
}

void UIAnimationsController::ShowBottomOnly() {
    bottomOnly_ = true;
    StopRoutines();
    HideNow(rightAnimation);
    HideNow(leftAnimation);
    HideNow(settingAnimation);
    if (coinGemAnimation) coinGem = Run(coinGemAnimation->IE_Show());
    // As in the menu entry, a bonus level gets no bottom group.
    if (!isLevelBonus() && bottomAnimation) bottom = Run(bottomAnimation->IE_Show());
    if (levelProgress) _progress = Run(levelProgress->IE_Show());
}

void UIAnimationsController::ShowBottomAndRight() {
    StopRoutines();
    HideNow(rightAnimation);
    HideNow(settingAnimation);
    if (coinGemAnimation) coinGem = Run(coinGemAnimation->IE_Show());
    // Unlike ShowBottomOnly, this shows the bottom group on bonus levels too, and it does not hide
    // the left column.
    if (bottomAnimation) bottom = Run(bottomAnimation->IE_Show());
    if (rightAnimation) right = Run(rightAnimation->IE_Show());
    if (levelProgress) _progress = Run(levelProgress->IE_Show());
}

void UIAnimationsController::ShowTopCurrencyLayer() {
    if (currencyCanvas) currencyCanvas->overrideSorting = true;
}

void UIAnimationsController::HideTopCurrencyLayer() {
    if (currencyCanvas) currencyCanvas->overrideSorting = false;
}

void UIAnimationsController::ShowOnUIRewardComplete() {
    if (coinGroup) coinGroup->SetActive(true);
    ShowTopCurrencyLayer();
    // Stopped before the group is placed, or a currency show still running could go on moving it.
    // Only the coin counter is switched on above; the gem counter stays as the round left it.
    StopRoutines();
    if (coinGemAnimation) coinGemAnimation->ShowImmediately();
}

void UIAnimationsController::ShowCurrencyUI() {
    StopRoutines();
    if (coinGemAnimation) coinGem = Run(coinGemAnimation->IE_Show());
}

void UIAnimationsController::HideCurrencyUI() {
    StopRoutines();
    HideNow(coinGemAnimation);
}

// ---------------------------------------------------------------------------- skin flight
engine::Routine UIAnimationsController::IE_CollectSkin(HoleSkinData holeSkin,
                                                       std::function<void()> onParticleStart) {
    // The skin and the callback are taken by value, so the routine owns them across its waits. The
    // controller may be destroyed during a wait, so this Ref is tested after each one before
    // members are used again.
    engine::Ref<UIAnimationsController> self(this);
    // The raised shop canvas and the locked button last for the whole flight and are put back at
    // the end.
    if (shopCanvas) shopCanvas->overrideSorting = true;
    if (shopButton) shopButton->interactable = false;
    if (shopAnimation) co_await shopAnimation->IE_Show();
    if (!self) co_return;

    if (engine::UIParticleEmitter* emitter = skinCollectParticleImage.get()) {
        emitter->gameObject()->SetActive(true);
        emitter->SetTexture(engine::Sprite::Find(holeSkin.skinSprite));
        // Owned by both the listener and the wait condition, so it stays valid whichever of them
        // goes first.
        auto flyComplete = std::make_shared<bool>(false);
        // Added before Play, so that even a very short burst cannot finish unheard.
        emitter->onLastParticleFinished.AddListener([flyComplete] { *flyComplete = true; });
        emitter->Play();
        if (onParticleStart) onParticleStart();
        // Named: see UIMoveAnimation::Run.
        auto flown = engine::WaitUntil(
            [flyComplete, emitter = skinCollectParticleImage] { return *flyComplete || !emitter; });
        // The condition also ends the wait when the emitter is destroyed, since a destroyed
        // emitter would not report its last particle.
        co_await flown;
        if (!self) co_return;
        // Keeps listeners from piling up over repeated flights. It clears the event completely,
        // including listeners added elsewhere.
        if (skinCollectParticleImage) skinCollectParticleImage->onLastParticleFinished.RemoveAllListeners();
    } else if (onParticleStart) {
        // Without an emitter there is no flight to wait for, but the caller's callback still runs.
        onParticleStart();
    }
    if (shopButtonAnimation) shopButtonAnimation->Pulse();
    // Gives the pulse time to be seen before the shop group hides.
    co_await engine::Wait(1);
    if (!self) co_return;

    if (shopAnimation) co_await shopAnimation->IE_Hide();
    if (!self) co_return;
    if (shopButton) shopButton->interactable = true;
    if (shopCanvas) shopCanvas->overrideSorting = false;
    if (skinCollectParticleImage) skinCollectParticleImage->gameObject()->SetActive(false);
}

void UIAnimationsController::TestCollect() {
    const HoleSkinData& skin = DataManager::Instance()->holeSkinDataList->GetHoleSkinData(SkinType::BiNgo);
    // Passes no callback, which is why the flight tests onParticleStart before calling it.
    StartCoroutine(IE_CollectSkin(skin, nullptr));
}

ENGINE_REGISTER_TYPE(UIAnimationsController)
