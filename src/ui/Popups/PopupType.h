#pragma once
#include "engine/content/Enum.h"

namespace Merrox::Framework {

// POPUP: a modal window, with the dimming mask and the close-catcher behind it.
// PANEL: a full panel without mask. PANEL_SUPPORT: an auxiliary panel without mask that never
// takes the focus back when the popup above it hides.
ENGINE_ENUM(PopupType, POPUP = 0, PANEL = 1, PANEL_SUPPORT = 2)

}  // namespace Merrox::Framework
