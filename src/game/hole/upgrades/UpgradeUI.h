#pragma once
// The view of one upgrade button: labels, price group, coin and video icons, and the arrow
// that bobs while an upgrade is still available.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class UpgradeUI : public engine::Component {
    ENGINE_COMPONENT(UpgradeUI)
public:
    engine::Color themeColor = engine::Color::White();
    std::vector<engine::Ref<engine::Image>> themeImages;  // tinted with themeColor when created
    engine::Ref<engine::Text> cointText;                  // price, or "AD"
    engine::Ref<engine::Text> levelText;
    engine::Ref<engine::Text> upgradeInfoText;
    engine::Ref<engine::GameObject> pricePanel;
    engine::Ref<engine::GameObject> arrowAnimation;
    engine::Ref<engine::GameObject> adImage;
    engine::Ref<engine::GameObject> coinImage;

    void ApplyTheme();
    // Shows or hides the arrow; shown, it bobs on real time so a paused game still points.
    void ShowArrow(bool show);

    static void Reflect(engine::TypeBuilder<UpgradeUI>& t);
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Tween arrowBob_;
    float arrowRestY_ = 0;
};
