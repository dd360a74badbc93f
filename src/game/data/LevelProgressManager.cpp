/*
 * Cuts the current stage's rows out of the level table and gives one to each card, which dresses
 * itself by level type and by the player's live level. Awake fills the bar from the stored
 * progress without animation, then hooks the fade of the level-progress panel. When that fade
 * completes, the stored progress may move on, and the same cards are loaded again while they turn.
 * OnDestroy takes the hook off the panel it was put on.
 */
#include "game/data/LevelProgressManager.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Animations/UICanvasGroupFade.h"

ENGINE_REGISTER_TYPE(UILevelProgress)
ENGINE_REGISTER_TYPE(LevelProgressBorder)
ENGINE_REGISTER_TYPE(LevelProgressManager)

GameSignal LevelProgressManager::OnChangedStateLevel;

namespace {
// Runs once at static initialisation. The registered reset drops the handlers, which would
// otherwise stay in the static event.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] { LevelProgressManager::OnChangedStateLevel.Clear(); });
    return true;
}();

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}
}  // namespace

// ---------------------------------------------------------------------------- UILevelProgress
void UILevelProgress::Reflect(engine::TypeBuilder<UILevelProgress>& t) {
    t.Field("childRect", &UILevelProgress::childRect)
        .Field("normalGroup", &UILevelProgress::normalGroup)
        .Field("bonusGroup", &UILevelProgress::bonusGroup)
        .Field("bossGroup", &UILevelProgress::bossGroup)
        .Field("levelText", &UILevelProgress::levelText)
        .Field("levelPassedColor", &UILevelProgress::levelPassedColor)
        .Field("levelColor", &UILevelProgress::levelColor)
        .Field("flyDownPosition", &UILevelProgress::flyDownPosition)
        .Field("flyDownDuration", &UILevelProgress::flyDownDuration)
        .Field("flyDownScale", &UILevelProgress::flyDownScale)
        .Field("flyUpDelay", &UILevelProgress::flyUpDelay)
        .Method("CardRotate", &UILevelProgress::CardRotate);
}

void UILevelProgress::Start() {
    // The resting place that FlyDown returns to, so it has to be taken before the card is moved.
    if (childRect) originPosition_ = childRect->anchoredPosition();
}

UILevelProgress::State UILevelProgress::GetCurrentState() const {
    const int playerLevel = Profile::Instance().Level();
    if (level < playerLevel) return State::Passed;
    if (level == playerLevel) return State::Current;
    return State::Next;
}

UILevelProgress::GroupHolder& UILevelProgress::GetGroup() {
    // Every type other than Bonus and Boss gets the normal look.
    switch (levelType) {
        case ::LevelType::Bonus:
            return bonusGroup;
        case ::LevelType::Boss:
            return bossGroup;
        default:
            return normalGroup;
    }
}

// Can run again on the same card, so each look, mark and width is set outright and nothing is left
// from the previous row.
void UILevelProgress::Initialize(const LevelData& data) {
    level = data.levelID;
    levelType = data.levelType;
    // GetCurrentState compares `level`, which therefore has to be set first.
    currentState = GetCurrentState();

    GroupHolder* looks[] = {&normalGroup, &bonusGroup, &bossGroup};
    group = &GetGroup();
    // Compared by address, so exactly one of the three looks has its root switched on.
    for (GroupHolder* look : looks) SetActive(look->mainGroup, look == group);

    const bool passed = currentState == State::Passed;
    if (levelText) {
        levelText->text = std::to_string(level);
        levelText->color = passed ? levelPassedColor : levelColor;
    }
    SetActive(group->selection, currentState == State::Current);
    SetActive(group->passedGo, passed);
    SetActive(group->passedBorder, passed);

    // From the card's own width each time: a card that showed a boss before a turn-over
    // goes back to the normal width, and a boss card never widens twice.
    if (childRect) {
        // Taken on the first call only. With a width of 100, a boss card becomes 140 and is 100
        // again when it later shows a normal level.
        if (!normalWidth_) normalWidth_ = childRect->sizeDelta().x;
        engine::Vector2 size = childRect->sizeDelta();
        size.x = *normalWidth_ + (levelType == ::LevelType::Boss ? BossExtraWidth : 0.0f);
        childRect->setSizeDelta(size);
    }
}

// Meant for the card to the right of a boss. It needs the look chosen by Initialize, which is why
// LoadData calls it after all rows are handed out.
void UILevelProgress::ResizePassedBorderForPrevItemIsBoss() {
    if (!group) {
        engine::Debug::LogError("null");
        return;
    }
    if (!group->passedBorder) return;
    auto* border = dynamic_cast<engine::RectTransform*>(group->passedBorder->transform());
    if (!border) return;
    border->setSizeDelta({BorderAfterBossWidth, border->sizeDelta().y});
}

void UILevelProgress::CardRotate() {
    if (!childRect) return;
    engine::DOLocalRotate(childRect.get(), {0, 360, 0}, 1, engine::RotateMode::LocalAxisAdd);
}

// Without a childRect nothing moves and onFlewDown is not called, so a caller must not count on
// the callback in that case. The way back is chained to the end of the move, not of the scaling,
// which has the same duration.
void UILevelProgress::FlyDown(std::function<void()> onFlewDown) {
    if (!childRect) return;
    engine::Ref<UILevelProgress> self(this);
    engine::RectTransform* rt = childRect.get();
    engine::DOScale(rt, flyDownScale, flyDownDuration);
    engine::DOAnchorPos(rt, flyDownPosition, flyDownDuration).OnComplete([self, onFlewDown] {
        if (onFlewDown) onFlewDown();
        // Tested after the callback, since onFlewDown itself may have destroyed the card. The
        // callback runs even if the card is gone.
        if (!self) return;
        engine::Tweens::DelayedCall(
            self->flyUpDelay,
            [self] {
                // Tested once more, because the card can also disappear during the delay.
                if (!self || !self->childRect) return;
                engine::DOScale(self->childRect.get(), 1.0f, self->flyDownDuration);
                engine::DOAnchorPos(self->childRect.get(), self->originPosition_, self->flyDownDuration);
            },
            true);
    });
}

// ---------------------------------------------------------------------------- LevelProgressManager
void LevelProgressManager::Reflect(engine::TypeBuilder<LevelProgressManager>& t) {
    t.Field("uiProgressList", &LevelProgressManager::uiProgressList)
        .Field("cardTemplate", &LevelProgressManager::cardTemplate)
        .Field("cardParent", &LevelProgressManager::cardParent)
        .Field("levelProgressFade", &LevelProgressManager::levelProgressFade)
        .Method("TryPlayNewBossAnimation", &LevelProgressManager::TryPlayNewBossAnimation)
        .Method("CreateUIList", &LevelProgressManager::CreateUIList);
}

int LevelProgressManager::GetProgressStartLevel(int currentLevel) {
    // Integer division finds the stage: level 9 gives (8 / 6) * 6 + 1 = 7, while levels 1 to 6 all
    // give 1.
    return ((currentLevel - 1) / PROGRESS_RANGE) * PROGRESS_RANGE + 1;
}

std::vector<LevelData> LevelProgressManager::GetListData(int currentLevel) const {
    const std::vector<LevelData>& rows = DataManager::Instance()->LevelDatas();
    const int n = static_cast<int>(rows.size());
    if (n == 0) return {};
    // Keeps the indices below inside the table. With 8 rows, level 9 becomes 8, start is 7 and end
    // is min(12, 8) = 8, so rows 6 and 7 (counted from 0) are returned.
    currentLevel = std::clamp(currentLevel, 1, n);
    const int start = std::clamp(GetProgressStartLevel(currentLevel), 1, n);
    const int end = std::min(start + PROGRESS_RANGE - 1, n);
    return {rows.begin() + (start - 1), rows.begin() + end};
}

// Pairs rows and cards by index, up to the shorter of the two lists. The rows are kept in
// _dataList even when there are no cards yet, and CreateUIList builds from them.
void LevelProgressManager::LoadData(int currentLevel, bool hasAnimation) {
    _dataList = GetListData(currentLevel);
    for (size_t i = 0; i < _dataList.size() && i < uiProgressList.size(); ++i) {
        UILevelProgress* card = uiProgressList[i].get();
        if (!card) continue;
        card->Initialize(_dataList[i]);
        if (hasAnimation) card->CardRotate();
    }
    // A second pass, because the neighbour's look must already be chosen. It stops at the first
    // boss; a boss in the last place has no neighbour to adjust.
    for (size_t i = 0; i < uiProgressList.size(); ++i) {
        UILevelProgress* card = uiProgressList[i].get();
        if (!card || card->levelType != ::LevelType::Boss) continue;
        if (i + 1 < uiProgressList.size() && uiProgressList[i + 1])
            uiProgressList[i + 1]->ResizePassedBorderForPrevItemIsBoss();
        break;
    }
}

// Goes ahead only when IsDefeatBossBefore holds for the player's level and the stage has not been
// marked as loaded.
void LevelProgressManager::TryPlayNewBossAnimation() {
    Profile& profile = Profile::Instance();
    if (!GameController::IsDefeatBossBefore(profile.Level()) || profile.LoadedNewLevelStage()) return;
    // Must come before LoadData, which is given the stored progress this call updates.
    profile.UpdatePrevLevelProgress();
    LoadData(profile.PrevLevelProgress(), true);
    // Marks the turn-over as done, so the next completed fade returns at the test above instead of
    // turning the cards again.
    profile.SetLoadedNewLevelStage(true);
}

// Needs a LoadData call beforehand, since it creates one card per row in _dataList. A list that
// already has cards is left alone, so a second call adds none.
void LevelProgressManager::CreateUIList() {
    if (!uiProgressList.empty() || !cardTemplate) return;
    engine::Transform* parent = cardParent ? static_cast<engine::Transform*>(cardParent.get()) : transform();
    for (size_t i = 0; i < _dataList.size(); ++i) {
        engine::GameObject* go = cardTemplate.Load()->Instantiate(parent);
        // An instance without a UILevelProgress is not added to the list.
        if (auto* card = go->GetComponent<UILevelProgress>()) {
            card->Initialize(_dataList[i]);
            uiProgressList.emplace_back(card);
        }
    }
}

void LevelProgressManager::Awake() {
    LoadData(Profile::Instance().PrevLevelProgress(), false);

    // The panel is sought in three steps, and the first hit wins: the field, the controller above,
    // then this object. With none of them the bar still shows its rows but never turns over.
    UICanvasGroupFade* fade = levelProgressFade.get();
    if (!fade) {
        if (auto* controller = GetComponentInParent<UIAnimationsController>())
            fade = controller->LevelProgress();
    }
    if (!fade) fade = GetComponent<UICanvasGroupFade>();
    if (!fade) return;
    // Remembers the panel actually hooked, which need not be the one in levelProgressFade. The
    // handler holds a bare `this`, so it has to be removed before this component goes.
    subscribed_ = fade;
    fadeToken_ = fade->OnFadeCompleted.Add([this] { TryPlayNewBossAnimation(); });
}

void LevelProgressManager::OnDestroy() {
    // The panel may have been destroyed first, in which case there is nothing to remove.
    if (subscribed_) subscribed_->OnFadeCompleted.Remove(fadeToken_);
    subscribed_.reset();
}
