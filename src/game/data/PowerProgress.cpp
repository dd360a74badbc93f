/*
 * Turns collected items into a moving power bar. Start works out the total and places the markers,
 * and each collect event adds to the sum and sets a new target fill. Update then moves the drawn
 * fill towards that target, so the target jumps while the bar glides. The collect handler is in
 * place only between OnEnable and OnDisable.
 */
#include "game/data/PowerProgress.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/Helpers/NumberUtils.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/ICollectable.h"
#include "game/level/Level.h"

ENGINE_REGISTER_TYPE(UIPowerProgress)

namespace {
// Halves to even, like every rounding of power.
// Halves to even, on the decimal value the tuning means: the float 0.1f is 0.10000000149,
// which lifts 1.1 x 15 = 16.5 above the half, so the product is cut to six decimals first.
int RoundPower(double v) {
    // nearbyint follows the floating-point rounding mode, which by default sends halves to even:
    // 16.5 becomes 16 and 17.5 becomes 18. Without the cut, 1.1f x 15 would come out as 17.
    return static_cast<int>(std::nearbyint(std::round(v * 1e6) / 1e6));
}
}  // namespace

void UIPowerProgress::Reflect(engine::TypeBuilder<UIPowerProgress>& t) {
    t.Field("fillProgressImage", &UIPowerProgress::fillProgressImage)
        .Field("fillSpeed", &UIPowerProgress::fillSpeed)
        .Field("leaderPowerText", &UIPowerProgress::leaderPowerText)
        .Field("currentPowerText", &UIPowerProgress::currentPowerText)
        .Field("levelText", &UIPowerProgress::levelText)
        .Field("currentPowerGroup", &UIPowerProgress::currentPowerGroup)
        .Field("leaderPowerGroup", &UIPowerProgress::leaderPowerGroup)
        .Field("MaxProgressWidth", &UIPowerProgress::MaxProgressWidth)
        .Field("fillOffset", &UIPowerProgress::fillOffset)
        .Field("onPassedLeadBoard", &UIPowerProgress::onPassedLeadBoard)
        .Field("onFillMax", &UIPowerProgress::onFillMax)
        .Field("swords", &UIPowerProgress::swords)
        .Field("coins", &UIPowerProgress::coins);
}

void UIPowerProgress::SetMarkerX(engine::RectTransform* marker, float x) {
    if (!marker) return;
    marker->setAnchoredPosition({x, marker->anchoredPosition().y});
}

float UIPowerProgress::CurrentFill() const {
    return fill_;
}

void UIPowerProgress::OnEnable() {
    // The handler holds a bare `this`, so the token is kept for OnDisable to remove it.
    collectToken_ = Hole::OnItemCollect.Add([this](ICollectable* item) { OnItemCollect(item); });
}

void UIPowerProgress::OnDisable() {
    Hole::OnItemCollect.Remove(collectToken_);
}

void UIPowerProgress::Start() {
    // Without a controller or a level the power is 0, and so is the total.
    const ::Level* level = GameController::Instance() ? GameController::Instance()->Level() : nullptr;
    const int levelPower = level ? level->TotalPower : 0;
    // Adding 1.0 makes the product a double, as RoundPower expects.
    totalPower = RoundPower((GameSetting::Instance()->increamentPowerProgress + 1.0) * levelPower);

    fill_ = 0;
    if (fillProgressImage) fillProgressImage->fillAmount = 0;
    const int leader = Profile::Instance().LeaderPowerNumber();
    if (leaderPowerGroup) {
        const bool shown = leader > 0;
        leaderPowerGroup->gameObject()->SetActive(shown);
        if (shown) {
            if (leaderPowerText) leaderPowerText->text = NumberUtils::GetDisplay(leader);
            // A best of 50 in a total of 200 puts the marker at a quarter of MaxProgressWidth. A
            // best above the total stays at the end of the bar.
            const float at =
                totalPower > 0 ? engine::Mathf::Clamp01(static_cast<float>(leader) / totalPower) : 1.0f;
            SetMarkerX(leaderPowerGroup.get(), at * MaxProgressWidth);
        }
    }

    if (currentPowerGroup) {
        SetMarkerX(currentPowerGroup.get(), 0);
        // Zero scale hides the marker during the half-second delay before it pops up.
        currentPowerGroup->setLocalScale({0, 0, 0});
        engine::DOScale(currentPowerGroup.get(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack).SetDelay(0.5f);
    }
    if (currentPowerText) currentPowerText->text = "0";

    const bool bonus = level && level->IsLevelBonus();
    for (auto& go : swords)
        if (go) go->SetActive(!bonus);
    for (auto& go : coins)
        if (go) go->SetActive(bonus);
    if (levelText) levelText->text = std::to_string(Profile::Instance().Level());
}

void UIPowerProgress::OnItemCollect(ICollectable* item) {
    if (!item) return;
    collectedPower += item->Power();
    // A total of 0 counts as full and avoids dividing by zero.
    const float share = totalPower > 0 ? collectedPower / totalPower : 1.0f;
    // The offset is the start of the scale, not an addition: with 0.02 and half the power, the
    // target is 0.02 + 0.98 x 0.5 = 0.51.
    fillRate = engine::Mathf::Clamp01(engine::Mathf::Lerp(fillOffset, 1, share));
    if (currentPowerText) currentPowerText->text = NumberUtils::GetDisplay(RoundPower(collectedPower));

    Profile& profile = Profile::Instance();
    // The stored best rises with every further item, but its marker stays where Start put it. With
    // no earlier best the marker is hidden, and passing it raises no event.
    if (collectedPower > profile.LeaderPowerNumber()) {
        profile.SetLeaderPowerNumber(RoundPower(collectedPower));
        const bool markerShown = leaderPowerGroup && leaderPowerGroup->gameObject()->activeSelf();
        if (!isPassedLeaderBoard && markerShown) {
            isPassedLeaderBoard = true;
            onPassedLeadBoard.Invoke();
        }
    }
    // Goes by the target, so the event can come before the drawn bar reaches its end.
    if (fillRate >= 1 && !filledMax) {
        filledMax = true;
        onFillMax.Invoke();
    }
}

void UIPowerProgress::Update() {
    // With no total the bar stays as Start left it.
    if (totalPower <= 0) return;
    // At a fillSpeed of 1, a frame of 0.02 s moves the bar by at most 0.02.
    fill_ = engine::Mathf::MoveTowards(fill_, fillRate, fillSpeed * engine::Time::deltaTime());
    if (fillProgressImage) fillProgressImage->fillAmount = fill_;
    SetMarkerX(currentPowerGroup.get(), MaxProgressWidth * fill_);
}
