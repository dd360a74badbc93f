#pragma once
// Greys a used reward button: every listed image takes the game settings' ButtonDisableColor,
// and Active gives each back the colour it had when the component was created.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

class RewardButtonDisable : public engine::Component {
    ENGINE_COMPONENT(RewardButtonDisable)
public:
    std::vector<engine::Ref<engine::Image>> disableImages;
    std::vector<engine::Color> colors;  // captured in Awake, one per image

    void Disable();
    void Active();

    void Awake() override;
    static void Reflect(engine::TypeBuilder<RewardButtonDisable>& t);
};
