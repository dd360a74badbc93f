/*
 * Shows and dismisses one shared blocking popup, which Show reuses through the static Instance.
 */
#include "meta/Tutorial/PopupBlockOperation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<PopupBlockOperation> PopupBlockOperation::Instance;

namespace {
const bool kRegistered = [] {
    // Clears the static Ref on a static reset, so that a later Show does not start from a stale
    // popup.
    engine::StaticResets::Register([] { PopupBlockOperation::Instance.reset(); });
    return true;
}();
}  // namespace

void PopupBlockOperation::Reflect(engine::TypeBuilder<PopupBlockOperation>& t) {
    t.Inherit<BasePopup>();
}

void PopupBlockOperation::Show() {
    PopupBlockOperation& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    popup.gameObject()->SetActive(true);
    // Repeated at every Show, because popups opened since the last one may stand after it among
    // the siblings.
    popup.transform()->SetAsLastSibling();
    popup.Init();
}

void PopupBlockOperation::Dismiss() {
    Merrox::Framework::DismissPopup(Instance);
}

ENGINE_REGISTER_TYPE(PopupBlockOperation)
