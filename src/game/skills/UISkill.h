#pragma once
// One skill button of the battle screen. Ready: a press fires the skill and starts the
// cooldown (game time, so a paused battle does not cool down). Cooling down: a press offers a
// rewarded video that ends the cooldown and fires at once, but only while the remote
// configuration allows it.
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class SkillBase;

class UISkill : public engine::Component {
    ENGINE_COMPONENT(UISkill)
public:
    // A cooling-down skill offers an ad to fire it now; the remote "can_watch_ads_to_use_skill".
    static inline bool CanWatchAdsToUseSkill = false;

    engine::Ref<engine::Button> activeButton;
    engine::Ref<engine::Image> skillSymbol;  // shows the skill's iconButton
    engine::Ref<engine::Image> fillImage;    // the radial cooldown overlay
    engine::Ref<engine::RectTransform> adSymbol;
    engine::Ref<engine::Text> cooldownText;

    bool canActive = true;
    engine::Ref<SkillBase> _skillBase;
    float _currentTime = 0;  // seconds of cooldown left
    std::function<void()> OnSkillActive;

    void Init(SkillBase* skillBase);
    void SkillButtonClick();
    void MakeSkillReady();
    void ActiveSkill();
    // The label: the seconds left rounded to the nearest integer, halves to the even one.
    static int CooldownLabel(float secondsLeft);

    static void Reflect(engine::TypeBuilder<UISkill>& t);
    void Update() override;
    void OnDestroy() override;

private:
    void CompleteSkillTutorialIfPending();
    int clickListener_ = 0;
};
