/*
 * Drives one upgrade button's view: it tints the theme images once on creation and bobs the arrow
 * when asked. Awake also records the arrow's resting height, which every later bob starts from, so
 * ShowArrow relies on Awake having run. The bob loops without end until the arrow is hidden or the
 * component is destroyed.
 */
#include "game/hole/upgrades/UpgradeUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER_TYPE(UpgradeUI)

void UpgradeUI::Reflect(engine::TypeBuilder<UpgradeUI>& t) {
    t.Field("themeColor", &UpgradeUI::themeColor)
        .Field("themeImages", &UpgradeUI::themeImages)
        .Field("cointText", &UpgradeUI::cointText)
        .Field("levelText", &UpgradeUI::levelText)
        .Field("upgradeInfoText", &UpgradeUI::upgradeInfoText)
        .Field("pricePanel", &UpgradeUI::pricePanel)
        .Field("arrowAnimation", &UpgradeUI::arrowAnimation)
        .Field("adImage", &UpgradeUI::adImage)
        .Field("coinImage", &UpgradeUI::coinImage);
}

void UpgradeUI::Awake() {
    ApplyTheme();
    if (engine::GameObject* arrow = arrowAnimation.get()) arrowRestY_ = arrow->transform()->localPosition().y;
}

void UpgradeUI::OnDestroy() {
    arrowBob_.Kill();
}

void UpgradeUI::ApplyTheme() {
    for (auto& image : themeImages)
        if (engine::Image* i = image.get()) i->color = themeColor;
}

void UpgradeUI::ShowArrow(bool show) {
    engine::GameObject* arrow = arrowAnimation.get();
    if (!arrow) return;
    arrow->SetActive(show);
    if (!show) {
        arrowBob_.Kill();
        return;
    }
    // A repeated show keeps the running bob instead of stacking a second one on the same
    // transform.
    if (arrowBob_.IsActive()) return;
    engine::Transform* t = arrow->transform();
    engine::Vector3 p = t->localPosition();
    // Hiding can stop the bob mid-swing; starting again from there would shift the range.
    p.y = arrowRestY_;
    t->setLocalPosition(p);
    // With a rest height of 10 the arrow swings between 10 and 24, 0.45 seconds each way.
    arrowBob_ = engine::DOLocalMoveY(t, arrowRestY_ + 14, 0.45f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetUpdate(true);
}
