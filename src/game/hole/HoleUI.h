#pragma once
// The hole's time and XP bars. The time label reads the seconds left, rounded half to even, as
// "mm:ss"; the time bar is filled to the share of the round left. The XP bar's shown fill
// moves toward _currentXpRate by at most fillXpRateSpeed per second.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

class HoleUI : public engine::Component {
    ENGINE_COMPONENT(HoleUI)
public:
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::Image> fillTimeImage;
    engine::Ref<engine::Image> fillXpImage;
    float _currentXpRate = 0;      // target fill of the XP bar, 0..1
    float fillXpRateSpeed = 0.5f;  // fill per second
    engine::Ref<engine::CanvasGroup> timeCanvas;

    // "65.4 of 100 s" shows "01:05" and fills the time bar to 0.654.
    void DisplayTime(float currentTime, float totalTime);
    // The XP bar shows 0 at once.
    void ResetFillAmount();
    void UpdateFillAmountXp(float rate) { _currentXpRate = rate; }
    void DisableTimePanel();
    // The low-time look: the label turns lowTimeColor and pops (the revive restores its colour).
    void ShowLowTime();
    engine::Color lowTimeColor{1.0f, 0.3f, 0.3f, 1.0f};
    float DisplayFillRateAmount() const { return shownXp_; }

    // Whole seconds (rounded half to even) as two-digit minutes and seconds.
    static std::string FormatTime(float seconds);

    static void Reflect(engine::TypeBuilder<HoleUI>& t);
    void Update() override;

private:
    float shownXp_ = 0;
};
