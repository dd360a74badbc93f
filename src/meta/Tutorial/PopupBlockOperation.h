#pragma once
// A full-screen input catcher laid over the home screen while an upgrade tutorial runs, so
// that only the element the tutorial lifts above it can be pressed.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "ui/Popups/BasePopup.h"

class PopupBlockOperation : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(PopupBlockOperation)
public:
    static constexpr const char* PopupName = "PopupBlockOperation";
    static engine::Ref<PopupBlockOperation> Instance;

    // Created when needed, shown above the other popups.
    static void Show();
    static void Dismiss();

    static void Reflect(engine::TypeBuilder<PopupBlockOperation>& t);
};
