/*
 * Runs the states around the round and the battle: the covered start, the home screen and the two
 * endings. Prepare builds the level behind an opaque cover, then its Fade routine raises
 * OnFadeCompleted and changes to Menu. Menu polls for a tap in its update and changes to Hole,
 * tidying its hint and the stage bar on exit. Win and Lose schedule the reward popup and request
 * no further state. The states reach the scene's shared parts through Owner.
 */
#include "game/flow/GameStates.h"

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UITweens.h"
#include "framework/Helpers/GameUtils.h"
#include "game/data/DataManager.h"
#include "game/data/LevelProgressManager.h"
#include "game/data/Profile.h"
#include "meta/Popups/UIRewardPopup.h"
#include "services/AppReviewManager.h"
#include "services/NotificationManager.h"
#include "game/hole/Hole.h"
#include "game/tutorial/TutorialManager.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Animations/UICanvasGroupFade.h"

GameSignal GamePrepare::OnFadeCompleted;

namespace {
// OnFadeCompleted is static and would keep its listeners across a reset. Initialising this
// constant registers the clearing once during static initialisation, with no call needed
// elsewhere.
const bool registeredResets = [] {
    engine::StaticResets::Register([] { GamePrepare::OnFadeCompleted.Clear(); });
    return true;
}();
}  // namespace

// ---------------------------------------------------------------------------- Prepare
void GamePrepare::Reflect(engine::TypeBuilder<GamePrepare>& t) {
    t.Field("fadingSceneImage", &GamePrepare::fadingSceneImage)
        .Field("delayDuration", &GamePrepare::delayDuration)
        .Field("fadeDuration", &GamePrepare::fadeDuration);
}

void GamePrepare::OnEnter() {
    if (engine::Image* cover = fadingSceneImage.get()) {
        cover->transform()->SetAsLastSibling();
        cover->gameObject()->SetActive(true);
        // Alpha alone is put back to 1, keeping the cover's tint, so a cover left transparent by
        // an earlier fade hides the scene again before PrepareGame runs.
        engine::Color c = cover->color;
        c.a = 1;
        cover->color = c;
    }
    Owner->PrepareGame();
    StartCoroutine(Fade());
    int opens = Profile::Instance().OpenCount();
    // Exact matches, not multiples of three: a count of 12 asks for nothing. SplashLoading raises
    // the count before the game scene is loaded.
    if (opens == 3 || opens == 6 || opens == 9) AppReviewManager::Instance()->RequestAppReview();
}

engine::Routine GamePrepare::Fade() {
    co_await engine::Wait(delayDuration);
    if (engine::Image* cover = fadingSceneImage.get()) {
        co_await engine::DOFade(cover, 0, fadeDuration);
        // The reference is tested again because the cover may have gone during the awaited fade.
        if (fadingSceneImage) fadingSceneImage->gameObject()->SetActive(false);
    } else {
        // Without a cover the same time still passes, so the menu comes at the same moment: 0.2 +
        // 1.0 = 1.2 seconds with the defaults.
        co_await engine::Wait(fadeDuration);
    }
    // Listeners run before the change to Menu is requested, so they still find Prepare as the
    // current state.
    OnFadeCompleted.Invoke();
    if (Owner) Owner->ChangeState(GameState::Menu);
}

// ---------------------------------------------------------------------------- Menu
void GameMenu::Reflect(engine::TypeBuilder<GameMenu>& t) { t.Field("swipeTutorial", &GameMenu::swipeTutorial); }

void GameMenu::OnEnter() {
    if (Owner->Hole) Owner->Hole->ShowTimeUI();
    if (swipeTutorial) swipeTutorial->SetActive(Profile::Instance().Level() == 1);
    // The tutorial manager picks the home screen's layout; a scene without one enters in full.
    if (TutorialManager* tutorials = TutorialManager::Instance())
        tutorials->CheckTutorialEnter(Owner->UIAnimationsController.get());
    else if (Owner->UIAnimationsController)
        Owner->UIAnimationsController->EnterMenu();
    if (Owner->Joystick) Owner->Joystick->Hide();
    // Equality, so the call is made on level 4 and not on the levels after it.
    if (Profile::Instance().Level() == LEVEL_SUPPER) NotificationManager::Instance()->NotifyForSuper();
}

void GameMenu::OnUpdate() {
    bool isClicked = false, touchedUI = false;
    GameUtils::CheckTouchOnUI(isClicked, touchedUI);
    // A touch on the UI belongs to a button and must not start a round; taps are also ignored
    // while the home screen is still entering.
    if (!isClicked || touchedUI || UIAnimationsController::IsMenuEntering) return;
    if (Owner->Joystick) Owner->Joystick->Active();
    Owner->ChangeState(GameState::Hole);
}

void GameMenu::OnExit() {
    if (swipeTutorial) swipeTutorial->SetActive(false);
    // A round started before the home screen finished fading in still turns the stage bar over.
    // The bar is the home screen's; the world is searched only for a scene without one.
    LevelProgressManager* bar = nullptr;
    if (const UIAnimationsController* home = Owner->UIAnimationsController.get(); home && home->levelProgress)
        bar = home->levelProgress->GetComponent<LevelProgressManager>();
    // Also reached when the home screen exists but its levelProgress is unset or lacks the
    // component.
    if (!bar) bar = world()->FindObjectOfType<LevelProgressManager>(true);
    if (bar) bar->TryPlayNewBossAnimation();
}

// ---------------------------------------------------------------------------- win and lose
namespace {
// Both ends wait for the units' last animations, on real time, then the reward popup takes
// over; the state stays current until the popup reloads the scene.
void ShowRewardPopupLater(engine::Object* state) {
    // The final true selects real time, so a changed time scale does not stretch the delay. The
    // state is set as the target, which ties the pending call to it.
    engine::Tweens::DelayedCall(DataManager::Instance()->rewardPopupShowDelayTime, [] { UIRewardPopup::Show(); }, true)
        .SetTarget(state);
}
}  // namespace

void GameWin::OnEnter() { ShowRewardPopupLater(this); }
void GameLose::OnEnter() {
    ShowRewardPopupLater(this);
    Profile& p = Profile::Instance();
    // Counted on entry, before the delayed popup appears.
    p.SetNumberLevelLost(p.NumberLevelLost() + 1);
}

ENGINE_REGISTER_TYPE(GamePrepare)
ENGINE_REGISTER_TYPE(GameMenu)
ENGINE_REGISTER_TYPE(GameWin)
ENGINE_REGISTER_TYPE(GameLose)
