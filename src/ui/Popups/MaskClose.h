#pragma once
// The close-catcher's tap: it stands behind a modal popup's content, so a tap beside the panel
// lands here and presses that popup's maskCloseButton (when it names one).
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace Merrox::Framework {

class MaskClose : public engine::Component, public engine::IPointerClickHandler {
    ENGINE_COMPONENT(MaskClose)
public:
    void OnPointerClick(engine::PointerEventData& e) override;

    static void Reflect(engine::TypeBuilder<MaskClose>&) {}
};

}  // namespace Merrox::Framework
