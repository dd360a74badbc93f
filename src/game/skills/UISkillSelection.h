#pragma once
// One skill card of the selection before a battle: taken with coins (free on the first
// levels) or with a rewarded video; a green tick fills once it is taken.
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

class UISkillSelection : public engine::Component {
    ENGINE_COMPONENT(UISkillSelection)
public:
    static constexpr float ButtonShrinkSeconds = 0.2f;
    static constexpr float TickFillSeconds = 0.2f;

    engine::Ref<SkillBase> skillBase;
    engine::Ref<engine::RectTransform> childRect;  // the body that slides in
    engine::Ref<engine::Button> buyButton;
    engine::Ref<engine::Button> adRewardButton;
    engine::Ref<engine::Image> skillSymbol;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> effectText;
    engine::Ref<engine::Image> greenTickImage;
    std::function<void(UISkillSelection*)> OnBought;

    void Init(SkillBase* skill, std::function<void(UISkillSelection*)> onBought);
    // Icon, name and effect, empty tick, "FREE" or the price, and the buy button only when the coins cover it.
    void UpdateUI();
    // Only the video can take it now.
    void ShowAdOnly();
    // Pays the price (refused when the coins do not cover it) and takes the card.
    void OnBuy();
    // A rewarded video; the card is taken only when it pays.
    void ADReward();
    bool IsTaken() const { return taken_; }

    static void Reflect(engine::TypeBuilder<UISkillSelection>& t);
    void OnDestroy() override;

private:
    void SkillEarned();
    static void Shrink(engine::Button* button);
    bool taken_ = false;
    int buyListener_ = 0;
    int adListener_ = 0;
};
