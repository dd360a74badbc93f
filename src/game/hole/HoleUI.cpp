/*
 * Shows the round's time and XP on the hole's labels and bars. Time is written straight through by
 * DisplayTime, while XP goes through a target that Update eases the shown fill toward. Each widget
 * reference may be empty, in which case its part is skipped.
 */
#include "game/hole/HoleUI.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_TYPE(HoleUI)

void HoleUI::Reflect(engine::TypeBuilder<HoleUI>& t) {
    t.Field("timeText", &HoleUI::timeText)
        .Field("fillTimeImage", &HoleUI::fillTimeImage)
        .Field("fillXpImage", &HoleUI::fillXpImage)
        .Field("fillXpRateSpeed", &HoleUI::fillXpRateSpeed)
        .Field("timeCanvas", &HoleUI::timeCanvas)
        .Field("lowTimeColor", &HoleUI::lowTimeColor)
        .Method("DisableTimePanel", &HoleUI::DisableTimePanel)
        .Method("ShowLowTime", &HoleUI::ShowLowTime);
}

std::string HoleUI::FormatTime(float seconds) {
    // nearbyint under the default rounding mode rounds half to even.
    const long whole = std::max(0L, static_cast<long>(std::nearbyint(seconds)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", whole / 60, whole % 60);
    return buf;
}

void HoleUI::DisplayTime(float currentTime, float totalTime) {
    if (engine::Text* t = timeText.get()) t->text = FormatTime(currentTime);
    // A total of 0 would divide by zero, so the bar is shown empty instead.
    if (engine::Image* fill = fillTimeImage.get())
        fill->fillAmount = totalTime > 0 ? std::clamp(currentTime / totalTime, 0.0f, 1.0f) : 0.0f;
}

void HoleUI::ResetFillAmount() {
    // Only the shown fill drops; the target stays, and Update climbs toward it again unless
    // UpdateFillAmountXp sets a new one.
    shownXp_ = 0;
    if (engine::Image* fill = fillXpImage.get()) fill->fillAmount = 0;
}

void HoleUI::DisableTimePanel() {
    if (engine::CanvasGroup* g = timeCanvas.get()) g->alpha = 0;
}

void HoleUI::Update() {
    const float step = fillXpRateSpeed * engine::Time::deltaTime();
    const float target = std::clamp(_currentXpRate, 0.0f, 1.0f);
    // The min and max stop the bar at the target instead of past it: with a step of 0.01, 0.395
    // goes to 0.4, not 0.405.
    shownXp_ = shownXp_ < target ? std::min(target, shownXp_ + step) : std::max(target, shownXp_ - step);
    if (engine::Image* fill = fillXpImage.get()) fill->fillAmount = shownXp_;
}

void HoleUI::ShowLowTime() {
    engine::Text* label = timeText.get();
    if (!label) return;
    label->color = lowTimeColor;
    engine::Transform* t = label->transform();
    // A punch still running is ended and the scale put back to 1 first, so repeated calls do not
    // start from a half-punched size.
    engine::Tweens::Kill(t);
    t->setLocalScale(engine::Vector3(1, 1, 1));
    engine::DOPunchScale(t, engine::Vector3(0.35f, 0.35f, 0.35f), 0.5f, 6, 0.5f);
}
