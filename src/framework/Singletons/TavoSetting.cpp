/*
 * Registers TavoSetting with the engine's type system; the class itself lives in its header.
 */
#include "framework/Singletons/TavoSetting.h"

ENGINE_REGISTER_TYPE(Tavo::TavoSetting)
