// The hole round state (declared with the other states in GameStates.h).
#include <sstream>
#include <string>

#include "engine/core/GameObject.h"
#include "audio/AudioManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Joystick.h"
#include "game/battle/Unit.h"
#include "game/data/GameSetting.h"
#include "game/data/PowerProgress.h"
#include "game/data/Profile.h"
#include "game/flow/GameStates.h"
#include "game/flow/GameUI.h"
#include "game/hole/BaseCollectItem.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMoving.h"
#include "game/level/Level.h"
#include "meta/Popups/UIRewardPopup.h"
#include "services/Analytic.h"
#include "services/NotificationManager.h"
#include "ui/Animations/UIAnimationsController.h"

ENGINE_REGISTER_TYPE(GameHole)

GameHole::ReviveHooks GameHole::RevivePopup;

namespace {
// Runs at start-up to register the reset, which empties the revive hooks so that none from an
// earlier run is called.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { GameHole::RevivePopup = {}; });
    return true;
}();

void ApplyHoleGravity() {
    engine::Physics::setGravity(engine::Vector3(0, -1, 0) * GameSetting::Instance()->GravityHole);
}
}  // namespace

void GameHole::Reflect(engine::TypeBuilder<GameHole>& t) {
    t.Field("timeUpAnimation", &GameHole::timeUpAnimation)
        .Field("timeUpClip", &GameHole::timeUpClip)
        .Field("wellDoneAnimator", &GameHole::wellDoneAnimator)
        .Field("wellDoneDuration", &GameHole::wellDoneDuration)
        .Field("homeUI", &GameHole::homeUI)
        .Field("uiPowerProgress", &GameHole::uiPowerProgress);
}

void GameHole::Awake() {
    if (timeUpAnimation) timeUpAnimation->SetActive(false);
    if (wellDoneAnimator) wellDoneAnimator->SetActive(false);
    if (uiPowerProgress) uiPowerProgress->gameObject()->SetActive(false);
}

// The item count must be above zero, otherwise an empty level would count as cleared at once (0 >=
// 0). With 40 items, 39 collected is false and 40 is true.
bool GameHole::AllSwallowed() const {
    const ::Level* level = Owner ? Owner->Level() : nullptr;
    return hole && level && level->ItemCount() > 0 &&
           static_cast<int>(hole->collectedItems.size()) >= level->ItemCount();
}

void GameHole::OnEnter() {
    // Re-arms FinishGameHole, which ignores calls once this is set.
    finished_ = false;
    engine::Time::setFixedDeltaTime(0.02f);
    ApplyHoleGravity();
    Analytic::LogEvent("level_start_" + std::to_string(Profile::Instance().Level()));

    hole = Owner->Hole;
    if (!hole)
        throw std::logic_error("GameHole on '" + name() +
                               "' needs the GameController's Hole set in the scene");
    hole->ChangeState(HoleState::Moving);
    countDownRoutine = StartCoroutine(CountDown());
    // The token is the only way to take the listener off again. OnExit and OnDestroy both do so,
    // since the lambda holds this state's pointer and the signal is static.
    collectToken_ = Hole::OnItemCollect.Add([this](ICollectable* item) { OnHoleCollectItem(item); });
    if (Owner->UIAnimationsController) Owner->UIAnimationsController->EnterHole();
    if (homeUI) homeUI->SetActive(false);
    isShowedMoreTimePopup = false;
    if (engine::Joystick* stick = Owner->Joystick.get()) stick->ShowAndReset();
    if (uiPowerProgress) uiPowerProgress->gameObject()->SetActive(true);
    if (const ::Level* level = Owner->Level(); level && level->IsLevelBonus() && Owner->gameUI)
        Owner->gameUI->ShowGroupLevelBonus();
}

// Skips the rest of the round: the level's remaining soldiers are added as if swallowed, then the
// battle starts without the finish sequence or the pause state.
void GameHole::JumpToBattle() {
    if (!hole) return;
    if (const ::Level* level = Owner->Level()) {
        for (const auto& unit : level->Armies) {
            if (!unit) continue;
            bool taken = false;
            // The search covers units added by this loop too, so one listed twice in Armies still
            // joins once.
            for (const auto& item : hole->collectedItems)
                if (item.get() == unit.get()) taken = true;
            if (!taken) hole->collectedItems.emplace_back(unit.get());
        }
    }
    Owner->ChangeState(GameState::Battle);
}

void GameHole::OnUpdate() {
    if (GameController::EditorMode) ApplyHoleGravity();
}

void GameHole::OnDestroy() {
    Hole::OnItemCollect.Remove(collectToken_);
    collectToken_ = 0;
}

void GameHole::OnExit() {
    Hole::OnItemCollect.Remove(collectToken_);
    collectToken_ = 0;
    if (engine::Joystick* stick = Owner->Joystick.get()) stick->gameObject()->SetActive(false);
    if (uiPowerProgress) uiPowerProgress->gameObject()->SetActive(false);
    if (timeUpAnimation) timeUpAnimation->SetActive(false);
    // Ends the countdown and any wait for the revive popup, which would otherwise go on and could
    // finish the round from another state.
    StopAllCoroutines();
}

// Called for every item, but only the one that completes the level ends the round before time runs
// out.
void GameHole::OnHoleCollectItem(ICollectable*) {
    if (AllSwallowed()) FinishGameHole();
}

// Runs the clock down, then either ends the round or offers a revive. A granted revive starts a
// fresh CountDown and ends this one; the flag isShowedMoreTimePopup stays set, so the next
// time-out goes straight to the finish.
engine::Routine GameHole::CountDown() {
    while (!hole->IsOutOfTime()) {
        co_await engine::NextFrame();
        // The hole may have been destroyed while this waited for the frame.
        if (!hole) co_return;
        hole->ReduceTime(engine::Time::deltaTime());
    }
    if (hole->HoleMoving) hole->HoleMoving->PauseMoving();

    if (isShowedMoreTimePopup) {
        // Out of time again: the revive was used.
        const int level = Profile::Instance().Level();
        // Up to level 17 the share collected is logged in three bands. On level 5 with 40 items,
        // 10 collected is 0.25 and logs level_collect_5_30, 20 is 0.5 and gives _60, and 30 is
        // 0.75 and gives _100.
        if (level <= 17) {
            const ::Level* l = Owner->Level();
            const int total = l ? l->ItemCount() : 0;
            const float rate =
                total > 0 ? static_cast<float>(hole->collectedItems.size()) / static_cast<float>(total) : 0;
            std::ostringstream text;
            text << "collectRate: " << rate;
            engine::Debug::Log(text.str());
            const char* suffix = rate < 0.3f ? "_30" : rate < 0.6f ? "_60" : "_100";
            Analytic::LogEvent("level_collect_" + std::to_string(level) + suffix);
        }
        engine::Debug::Log("Finish By Time");
        FinishGameHole();
        co_return;
    }

    if (engine::GameObject* banner = timeUpAnimation.get()) {
        banner->SetActive(true);
        banner->transform()->setLocalScale(engine::Vector3(1, 1, 1));
        engine::Tween clip =
            engine::DOPunchScale(banner->transform(), engine::Vector3(0.3f, 0.3f, 0.3f), timeUpClip, 6, 0.5f);
        co_await clip;
        // The clip ends with the banner gone, so it does not cover the revive or the round after it.
        if (timeUpAnimation) timeUpAnimation->SetActive(false);
    }

    // A reference to the static hooks, so the checks after the wait see their current values. Each
    // hook may be empty and is tested before it is called.
    const ReviveHooks& popup = RevivePopup;
    if (popup.Show) {
        popup.Show();
        isShowedMoreTimePopup = true;
        // The hook is tested again on each poll: if a reset empties it during the wait, the wait
        // ends instead of calling an empty function.
        if (popup.isShowing)
            co_await engine::WaitWhile([] { return RevivePopup.isShowing && RevivePopup.isShowing(); });
    }
    // Reached after the popup closes. Without a watched video the code falls through to the finish
    // below.
    if (popup.isWatchedVideo && popup.isWatchedVideo() && hole) {
        hole->AddRevieTime(popup.TimeAddition ? popup.TimeAddition() : 0);
        // Copied by value as the reference point. Movement is resumed before the wait, since a
        // hole that stayed paused could never get more than 0.01 away from it.
        const engine::Vector3 from = hole->transform()->position();
        if (hole->HoleMoving) hole->HoleMoving->ResumeMoving();
        // The clock waits for the player to move again.
        co_await engine::WaitUntil(
            [this, from] { return !hole || engine::Distance(hole->transform()->position(), from) > 0.01f; });
        // Replaces the stored handle, so FinishGameHole stops the countdown that is running and
        // not the one ending here.
        countDownRoutine = StartCoroutine(CountDown());
        co_return;
    }
    engine::Debug::Log("Finish By Time");
    FinishGameHole();
}

void GameHole::FinishGameHole() {
    // Time running out and the last item going in can both lead here; only the first call counts,
    // so the sequence and the state change happen once.
    if (finished_) return;
    finished_ = true;
    if (hole && hole->HoleMoving) hole->HoleMoving->PauseMoving();
    StopCoroutine(countDownRoutine);
    // Started as its own coroutine because the caller may be CountDown itself, which the line
    // above has just stopped.
    StartCoroutine(FinishSequence());
    if (Profile::Instance().Level() == GameMenu::LEVEL_SUPPER)
        NotificationManager::Instance()->RemoveNotification(NotificationManager::SUPPER);
}

// Plays the ending and picks the way out: a bonus level stops at the reward popup and has no
// battle, while other levels go on to the pause before it.
engine::Routine GameHole::FinishSequence() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTimeOutSfx();
    if (hole) hole->HideTimeUI(false);
    if (AllSwallowed()) {
        if (engine::GameObject* wellDone = wellDoneAnimator.get()) {
            wellDone->SetActive(true);
            // The delayed call may fire after the scene has gone, so it holds a Ref and tests it.
            // Hiding after 3 seconds is independent of wellDoneDuration, which only sets how long
            // this sequence waits.
            engine::Ref<engine::GameObject> shown(wellDone);
            engine::Tweens::DelayedCall(
                3,
                [shown] {
                    if (shown) shown->SetActive(false);
                },
                true);
        }
        co_await engine::Wait(wellDoneDuration);
    }
    const ::Level* level = Owner->Level();
    if (level && level->IsLevelBonus()) {
        if (engine::Joystick* stick = Owner->Joystick.get()) stick->gameObject()->SetActive(false);
        UIRewardPopup::Show();
        co_return;
    }
    Owner->ChangeState(GameState::BetwenningHoleAndBattle);
}
