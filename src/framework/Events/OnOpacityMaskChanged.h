#pragma once
#include "framework/Events/BaseEvent.h"

namespace Merrox::Framework {

// Whether the popup mask should show; the mask follows it while active.
class OnOpacityMaskChanged : public BaseEvent<bool> {};

}  // namespace Merrox::Framework
