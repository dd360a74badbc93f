/*
 * Runs the end of a level from its result to the next level. Show takes the earned coins and Init
 * starts ShowSequence, which plays the screen step by step; an answer through Refuse or
 * RewardBonus starts CloseSequence, which pays the coins. From there control passes through
 * callbacks: the coin effect calls Complete, and Complete leads to Finish, directly or after an
 * interstitial. Finish reports the result and moves the game on. The flags showing_, closing_ and
 * finished_ tie these steps together, and nothing here lowers closing_ or finished_ again, so one
 * popup object closes one level only.
 */
#include "meta/Popups/UIRewardPopup.h"

#include <cmath>
#include <string>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticleEmitter.h"
#include "engine/ui/UITweens.h"
#include "game/battle/BattleManager.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/level/Level.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/NoThankDisable.h"
#include "meta/Popups/RewardButtonDisable.h"
#include "meta/Popups/UINewSkinPopup.h"
#include "services/Ads.h"
#include "services/Analytic.h"
#include "services/AppReviewManager.h"
#include "services/BannerManager.h"
#include "services/NotificationManager.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Buttons/CrossFadeForButton.h"
#include "ui/Buttons/ScaleForButton.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<UIRewardPopup> UIRewardPopup::Instance;
HoleSkinData UIRewardPopup::rewardSkin;
GameSignalOf<UIRewardPopup::LevelEnd> UIRewardPopup::OnLevelFinished;

namespace {
// Registers, during static initialization, a reset that empties the three statics. Without it a
// popup reference, a skin or signal listeners could carry over from before the reset, so a new
// static of this class belongs in the lambda too.
const bool kRegistered = [] {
    engine::StaticResets::Register([] {
        UIRewardPopup::Instance.reset();
        UIRewardPopup::rewardSkin = HoleSkinData{};
        UIRewardPopup::OnLevelFinished.Clear();
    });
    return true;
}();

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 12.5 becomes 12 and 37.5 becomes 38.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void UIRewardPopup::Reflect(engine::TypeBuilder<UIRewardPopup>& t) {
    t.Inherit<BasePopup>()
        .Field("refuseButton", &UIRewardPopup::refuseButton)
        .Field("rewardBonusButton", &UIRewardPopup::rewardBonusButton)
        .Field("arrowPicker", &UIRewardPopup::arrowPicker)
        .Field("rewardText", &UIRewardPopup::rewardText)
        .Field("mutilpyRewardText", &UIRewardPopup::mutilpyRewardText)
        .Field("percentText", &UIRewardPopup::percentText)
        .Field("enemyKilledNumberText", &UIRewardPopup::enemyKilledNumberText)
        .Field("refuseText", &UIRewardPopup::refuseText)
        .Field("continueText", &UIRewardPopup::continueText)
        .Field("percentCoinCollectText", &UIRewardPopup::percentCoinCollectText)
        .Field("bgSkinImage", &UIRewardPopup::bgSkinImage)
        .Field("skinImage", &UIRewardPopup::skinImage)
        .Field("killGroup", &UIRewardPopup::killGroup)
        .Field("coinGroup", &UIRewardPopup::coinGroup)
        .Field("arrowGroup", &UIRewardPopup::arrowGroup)
        .Field("coinPercentGroup", &UIRewardPopup::coinPercentGroup)
        .Field("skinGroup", &UIRewardPopup::skinGroup)
        .Field("skinScaleGroup", &UIRewardPopup::skinScaleGroup)
        .Field("skinTick", &UIRewardPopup::skinTick)
        .Field("scaleForBonusButton", &UIRewardPopup::scaleForBonusButton)
        .Field("crossFadeForRefuseButton", &UIRewardPopup::crossFadeForRefuseButton)
        .Field("sparkImage", &UIRewardPopup::sparkImage)
        .Field("disableRewardButton", &UIRewardPopup::disableRewardButton)
        .Field("disableNothank", &UIRewardPopup::disableNothank)
        .Field("nothankCanvasGroup", &UIRewardPopup::nothankCanvasGroup)
        .Method("Refuse", &UIRewardPopup::Refuse)
        .Method("RewardBonus", &UIRewardPopup::RewardBonus);
}

// The cast to double comes before the division, as int division would give 0 for every part
// smaller than the whole. Percent(1, 3) is 33, Percent(1, 8) is 12.5 and so 12. Nothing caps the
// result at 100.
int UIRewardPopup::Percent(int part, int whole) {
    if (whole <= 0) return 0;
    return RoundHalfEven(static_cast<double>(part) / whole * 100.0);
}

// Without a controller or a loaded level the answer is false, so the result then rests on
// BattleManager::isWin alone.
bool UIRewardPopup::IsBonus() const {
    const GameController* gc = GameController::Instance();
    const ::Level* level = gc ? gc->Level() : nullptr;
    return level && level->IsLevelBonus();
}

bool UIRewardPopup::LevelSucceeded() const { return IsBonus() || BattleManager::isWin; }

// ---------------------------------------------------------------------------- show
void UIRewardPopup::Show() {
    // The coins are stored before Init, since the sequence that Init starts pays out, offers and
    // compares _rewardCoin.
    UIRewardPopup& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    popup.gameObject()->SetActive(true);
    popup._rewardCoin = GameController::LevelRewardBonus;
    popup.Init();
}

void UIRewardPopup::Dismiss() {
    // Drops the reference after hiding, so code that tests Instance sees no popup from here on.
    if (!Instance) return;
    Instance->Hide(nullptr);
    Instance.reset();
}

// Once, before the show's first flight: a loss starts the skin towards its resting place in
// the frame it opens, before Start has run.
void UIRewardPopup::PlaceSkinForShow() {
    // The resting place has to be read before the skin is moved to skinScaleGroup. A second run
    // would store the starting pose as the resting place and the flight would go nowhere, hence
    // the flag.
    if (skinPlaced_ || !skinGroup) return;
    skinPlaced_ = true;
    _skinPosition = skinGroup->anchoredPosition();
    _skinScale = skinGroup->localScale().x;
    if (skinScaleGroup) {
        skinGroup->setAnchoredPosition(skinScaleGroup->anchoredPosition());
        skinGroup->setLocalScale(skinScaleGroup->localScale());
    }
}

void UIRewardPopup::Start() {
    BasePopup::Start();
    started_ = true;
    if (refuseButton) refuseButton->onClick.AddListener([this] { Refuse(); });
    if (rewardBonusButton) rewardBonusButton->onClick.AddListener([this] { RewardBonus(); });
    // The token is kept because the handler captures this; OnDestroy needs it to take the handler
    // off a picker that may live on.
    if (arrowPicker) arrowToken_ = arrowPicker->OnSelect.AddListener([this](ArrowPicker::Element e) { OnArrowSelect(e); });
    if (rewardText) rewardText->text = "+ " + std::to_string(_rewardCoin);
    if (enemyKilledNumberText)
        enemyKilledNumberText->text =
            std::to_string(Percent(BattleManager::EnemyDeadCount, BattleManager::TotalEnemyCount)) + "%";
    // Usually done already by ShowSequence; skinPlaced_ turns this call into nothing then.
    PlaceSkinForShow();
    if (skinTick) skinTick->setLocalScale(engine::Vector3(0));
    if (sparkImage) sparkImage->gameObject()->SetActive(false);
}

void UIRewardPopup::OnDestroy() {
    if (arrowPicker && arrowToken_) arrowPicker->OnSelect.RemoveListener(arrowToken_);
    BasePopup::OnDestroy();
}

void UIRewardPopup::Init() {
    BasePopup::Init();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayRewardSfx();
    // A repeated show replaces the sequence still running; two at once would drive the same groups
    // and fill the track twice.
    if (showing_) StopCoroutine(showRoutine_);
    showing_ = true;
    showDone_ = false;
    showRoutine_ = StartCoroutine(ShowSequence());
    if (GameController* gc = GameController::Instance())
        if (UIAnimationsController* ui = gc->UIAnimationsController.get()) ui->ShowOnUIRewardComplete();
    Profile& p = Profile::Instance();
    if (p.Level() > 5) p.SetNumberGamesPlayed(p.NumberGamesPlayed() + 1);
    // ShowSequence brings these four groups in only after its 0.1 second wait, so hiding them
    // after it was started does not undo its work. The first two are switched on later, the other
    // two grow from scale 0.
    if (killGroup) killGroup->gameObject()->SetActive(false);
    if (coinPercentGroup) coinPercentGroup->gameObject()->SetActive(false);
    if (coinGroup) coinGroup->setLocalScale(engine::Vector3(0));
    if (arrowGroup) arrowGroup->setLocalScale(engine::Vector3(0));
}

// Keeps the amount a watched video would pay, following the arrow as it moves. With 15 coins, a
// factor of 2.5 gives 37.5, which is rounded to 38. CloseSequence pays the value of the last call.
void UIRewardPopup::OnArrowSelect(const ArrowPicker::Element& element) {
    _multiplyReward = RoundHalfEven(element.mutilply * _rewardCoin);
    if (mutilpyRewardText) mutilpyRewardText->text = "+" + std::to_string(_multiplyReward);
}

// Plays the show as one coroutine, each step waiting for the one before. It can be stopped at any
// wait by CloseSequence or by a new Init, so a step after a wait must not be relied on to run. The
// result is worked out once at the top and used throughout.
engine::Routine UIRewardPopup::ShowSequence() {
    // 1. what ended, the banner, the track's list
    const ::Level* level = GameController::Instance() ? GameController::Instance()->Level() : nullptr;
    const bool bonus = level && level->IsLevelBonus();
    const bool success = LevelSucceeded();
    PlaceSkinForShow();
    if (BannerManager* banner = BannerManager::Instance()) banner->RequestBanner();
    // Cleared before the new-skin popup can open, or a skin collected at an earlier level would
    // show the tick now.
    UINewSkinPopup::collected = false;
    const auto notOwned = DataManager::Instance()->holeSkinDataList->GetNotOwnerSkins();
    _existSkin = !notOwned.empty();
    // Both answers start out of reach and are brought in by Active at the end of the sequence.
    if (scaleForBonusButton) scaleForBonusButton->BakeParentAndDisable();
    if (crossFadeForRefuseButton) crossFadeForRefuseButton->Disable();

    // 2. the reward track
    Profile& profile = Profile::Instance();
    if (_existSkin) {
        if (percentText) percentText->gameObject()->SetActive(true);
        // The saved index is wrapped to the skins still missing, so it stays valid as that list
        // shrinks: index 7 with 3 skins left picks entry 1. The list is known not to be empty
        // here, which the modulo needs. The entry is copied, because rewardSkin is used after
        // several waits.
        rewardSkin = *notOwned[static_cast<size_t>(profile.NextSkinRewardIndex()) % notOwned.size()];
        if (skinImage) skinImage->sprite = engine::Sprite::Find(rewardSkin.skinSprite);
        if (bgSkinImage) bgSkinImage->sprite = engine::Sprite::Find(rewardSkin.skinBlackOutline);
        const float p = profile.RewardProgressPercent();
        if (percentText) percentText->text = std::to_string(RoundHalfEven(p * 100.0));
        if (skinImage) skinImage->fillAmount = p;
        // A success moves the track from, say, 0.5 to 0.75, and the text from 50 to 75. A loss
        // skips the block below and just shows the stored progress.
        const float target = p + TrackStep;
        if (success) {
            co_await engine::Wait(animDuration);
            // The tween's setter can run after the popup is gone, so it checks this reference on
            // each step instead of using this.
            engine::Ref<UIRewardPopup> self(this);
            engine::Tween fill = engine::Tweens::To(
                                     [p] { return p; },
                                     [self](float v) {
                                         if (!self) return;
                                         if (self->skinImage) self->skinImage->fillAmount = v;
                                         if (self->percentText)
                                             self->percentText->text = std::to_string(RoundHalfEven(v * 100.0));
                                     },
                                     target, 1)
                                     .SetTarget(this);
            co_await fill;
            profile.SetRewardProgressPercent(target);
            // Compared with 0.99 and not with 1, so a small float error in the stored progress
            // cannot keep a full track from paying its skin. From 0.75 the step reaches 1, the
            // new-skin popup opens and the track starts again at 0.
            if (profile.RewardProgressPercent() > 0.99f) {
                co_await engine::Wait(0.3f);
                // Hides the refuse button's group behind the new-skin popup; it returns to 1 once
                // that popup has gone.
                if (nothankCanvasGroup) nothankCanvasGroup->alpha = 0;
                UINewSkinPopup::Show(rewardSkin);
                profile.SetRewardProgressPercent(0);
            }
        }
    } else {
        rewardSkin = HoleSkinData{};
        if (percentText) percentText->gameObject()->SetActive(false);
    }

    // 3.-4. the new-skin popup's answer
    auto skinPopupGone = engine::WaitUntil(
        [] { return !UINewSkinPopup::Instance || !UINewSkinPopup::Instance->gameObject()->activeInHierarchy(); });
    // Passes at once when no new-skin popup was opened, so a loss or a partly filled track goes
    // straight on.
    co_await skinPopupGone;
    if (UINewSkinPopup::collected) {
        if (percentText) percentText->gameObject()->SetActive(false);
        if (skinTick) {
            engine::Tween tick = engine::DOScale(skinTick.get(), engine::Vector3(1), 0.5f);
            co_await tick;
        }
    }

    // 5.-6. the skin to its resting place, the sparkle
    if (nothankCanvasGroup) nothankCanvasGroup->alpha = 1;
    if (skinGroup) {
        // The scaling is not awaited. It runs beside the move, and as both take 0.7 seconds,
        // waiting for the move covers the two.
        engine::DOScale(skinGroup.get(), engine::Vector3(_skinScale, _skinScale, 1), 0.7f);
        engine::Tween move = engine::DOAnchorPos(skinGroup.get(), _skinPosition, 0.7f).SetEase(engine::Ease::OutBack);
        co_await move;
    }
    co_await engine::Wait(0.1f);
    if (sparkImage) sparkImage->gameObject()->SetActive(true);

    // 7.-8. the kill share or, on a bonus level, the coins collected
    if (BattleManager::EnemyDeadCount > 0 && !bonus && killGroup) {
        killGroup->gameObject()->SetActive(true);
        co_await engine::Wait(1);
    }
    if (bonus) {
        // bonus can only be true when a level was found at the top, which is why level is not
        // tested here. 30 coins of 40 read 75%.
        if (percentCoinCollectText)
            percentCoinCollectText->text = std::to_string(Percent(_rewardCoin, level->TotalCoin)) + "%";
        if (coinPercentGroup) coinPercentGroup->gameObject()->SetActive(true);
        co_await engine::Wait(1);
    }
    co_await engine::Wait(0.2f);

    // 9.-10. the coins, the arrow, the buttons. Nothing earned: a video for +0 is no offer, so
    // the plain button comes at once.
    const bool offer = _rewardCoin > 0;
    if (refuseText) {
        // Saved only while still empty, that is before the first overwrite. Saving on each show
        // could store continueText as the original words.
        if (refuseWords_.empty()) refuseWords_ = refuseText->text;
        refuseText->text = offer ? refuseWords_ : continueText;
    }
    if (coinGroup) {
        engine::Tween in = engine::DOScale(coinGroup.get(), engine::Vector3(1), 0.5f).SetEase(engine::Ease::OutBack);
        co_await in;
    }
    // Without an offer the arrow stays at scale 0 and the bonus button is never activated.
    if (offer && arrowGroup) {
        engine::Tween in = engine::DOScale(arrowGroup.get(), engine::Vector3(1), 0.5f).SetEase(engine::Ease::OutBack);
        co_await in;
    }
    co_await engine::Wait(0.2f);
    if (offer && scaleForBonusButton) {
        scaleForBonusButton->Active();
        co_await engine::Wait(scaleForBonusButton->GetActiveTime());
    }
    // IsShowDone turns true here, which on an offer is 2 seconds before the refuse button fades
    // in. showing_ stays true to the very end, because Init and CloseSequence read it to tell
    // whether there is a routine to stop.
    showDone_ = true;
    if (offer) co_await engine::Wait(2);
    if (crossFadeForRefuseButton) crossFadeForRefuseButton->Active();
    showing_ = false;
}

// ---------------------------------------------------------------------------- answers
void UIRewardPopup::RewardBonus() {
    if (closing_) return;
    engine::Ref<UIRewardPopup> self(this);
    Ads::Instance()->ShowVideoReward(
        [self] {
            // Tested again because time passes while the video plays: the popup may be gone, or
            // already closing through Refuse, and must not pay a second time.
            if (!self || self->closing_) return;
            if (self->disableRewardButton) self->disableRewardButton->Disable();
            // Has to be set before CloseSequence chooses the amount, or the plain coins would be
            // paid.
            self->_watchedReward = true;
            if (self->arrowPicker) self->arrowPicker->Pause();
            self->StartCoroutine(self->CloseSequence());
        },
        "claim_double");
}

void UIRewardPopup::Refuse() {
    if (closing_) return;
    if (arrowPicker) arrowPicker->HideArrow();
    if (disableNothank) disableNothank->Disable();
    StartCoroutine(CloseSequence());
}

// Common ending of both answers. It raises closing_ first, which makes further calls of Refuse and
// RewardBonus return early, then stops the show so that no later step brings a button back.
engine::Routine UIRewardPopup::CloseSequence() {
    closing_ = true;
    if (showing_) StopCoroutine(showRoutine_);
    showing_ = false;
    if (refuseButton) refuseButton->interactable = false;
    if (rewardBonusButton) rewardBonusButton->interactable = false;
    co_await engine::Wait(0.5f);
    // With 20 coins and the arrow last on a factor of 3, a watched video pays 60 and a refusal 20.
    // The sum is also kept in granted_ for the report in Finish.
    const int amount = _watchedReward ? _multiplyReward : _rewardCoin;
    granted_ = amount;
    engine::Ref<UIRewardPopup> self(this);
    MetaHooks::AddCoinWithEffect(amount, [self] {
        if (self) self->Complete();
    });
}

// Leaves the coins a second before moving on. Level 1 goes straight to Finish; from level 2 on
// Finish runs from the interstitial's callback, so the game advances only when that callback
// comes. Each callback checks self, as the popup may be gone by then.
void UIRewardPopup::Complete() {
    engine::Ref<UIRewardPopup> self(this);
    engine::Tweens::DelayedCall(
        1,
        [self] {
            if (!self) return;
            if (Profile::Instance().Level() < FirstInterstitialLevel) {
                self->Finish();
                return;
            }
            Ads::Instance()->ShowInterstitial(
                [self] {
                    if (self) self->Finish();
                },
                "reward");
        },
        true);
}

void UIRewardPopup::Finish() {
    // Lets the ending through once, even if a callback arrives twice; a second pass would log the
    // events again and advance another level.
    if (finished_) return;
    finished_ = true;
    Profile& profile = Profile::Instance();
    // Read before NextLevel or RetryLevel runs, so the events and the report name the level just
    // played whatever those calls change.
    const int level = profile.Level();
    const bool bonus = IsBonus();
    const bool success = LevelSucceeded();
    // isWin counts only outside bonus levels, so a bonus level asks for no review and leaves the
    // boss reminders alone.
    const bool wonBattle = !bonus && BattleManager::isWin;
    if (level == 5 && wonBattle) AppReviewManager::Instance()->RequestAppReview();
    // The boss levels: a beaten boss needs no reminder, a lost fight gets one.
    if (!bonus && (level == 5 || level == 12 || level == 17)) {
        NotificationManager* reminders = NotificationManager::Instance();
        if (wonBattle)
            reminders->RemoveNotification(NotificationManager::BOSS);
        else
            reminders->NotifyForLoseBoss();
    }
    Analytic::LogEvent("level_complete_" + std::to_string(level));
    GameController* gc = GameController::Instance();
    LevelEnd end;
    end.level = level;
    end.outcome = bonus ? LevelEnd::Outcome::Bonus : success ? LevelEnd::Outcome::Won : LevelEnd::Outcome::Lost;
    end.coins = granted_;
    // After success on level 4 this is 5, after a loss it stays 4. A bonus level counts as success
    // here too.
    end.nextLevel = success ? level + 1 : level;
    if (success) {
        Analytic::LogEvent("level_win_" + std::to_string(level));
        if (gc) gc->NextLevel();
    } else {
        Analytic::LogEvent("level_fail_" + std::to_string(level));
        if (gc) gc->RetryLevel();
    }
    profile.RequestSave();
    // Comes last, so listeners hear of the end after the next level or the retry and the save have
    // been requested.
    OnLevelFinished.Invoke(end);
}

ENGINE_REGISTER_TYPE(UIRewardPopup)
