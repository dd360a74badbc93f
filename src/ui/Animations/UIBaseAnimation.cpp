#include "ui/Animations/UIBaseAnimation.h"

ENGINE_REGISTER_TYPE(UIBaseAnimation)
