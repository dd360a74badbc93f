/*
 * Passes a tap on the shared close-catcher to whichever popup is its direct parent at that moment,
 * since PopupManager moves the one catcher from popup to popup.
 */
#include "ui/Popups/MaskClose.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "ui/Popups/BasePopup.h"

namespace Merrox::Framework {

void MaskClose::OnPointerClick(engine::PointerEventData&) {
    engine::Transform* parent = transform()->parent();
    BasePopup* popup = parent ? parent->gameObject()->GetComponent<BasePopup>() : nullptr;
    if (popup && popup->maskCloseButton) popup->maskCloseButton->Press();
}

}  // namespace Merrox::Framework

ENGINE_REGISTER_TYPE(Merrox::Framework::MaskClose)
