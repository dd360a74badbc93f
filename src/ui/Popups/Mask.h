#pragma once
// The dimming mask's look: while active it follows the hub's OnOpacityMaskChanged, showing its
// own colour (true) or the same colour fully transparent (false).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace Merrox::Framework {

class Mask : public engine::Component {
    ENGINE_COMPONENT(Mask)
public:
    // The image on the same object, and its colour when the mask was created.
    engine::Ref<engine::Image> img;
    engine::Color defaultColor;
    engine::Color hideColor;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnOpacityMaskChanged(bool show);

    static void Reflect(engine::TypeBuilder<Mask>& t);
};

}  // namespace Merrox::Framework
