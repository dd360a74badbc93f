#pragma once
// Easing kinds of the tween library (Penner's set).
#include "engine/content/Enum.h"

namespace engine {

ENGINE_ENUM(Ease, Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic,
            InOutCubic, InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo,
            InCirc, OutCirc, InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce,
            OutBounce, InOutBounce, Flash, InFlash, OutFlash, InOutFlash)

// Eased progress for t in [0, 1]. Unset behaves as OutQuad (the library default).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = 1.70158f, float period = 0.0f);

}  // namespace engine
