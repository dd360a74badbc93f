#pragma once
// Volume fades through the tween library (link engine_tween to use it).
#include "engine/audio/AudioSource.h"
#include "engine/tween/Tween.h"

namespace engine {

// Tweens the source's volume to `endValue` over `duration` seconds (game time unless
// SetUpdate(true)). The source is the tween's target: the fade ends silently if the source is
// destroyed, and Tweens::Kill(source) stops it.
inline Tween DOFade(AudioSource* source, float endValue, float duration) {
    Ref<AudioSource> ref(source);
    return Tweens::To([ref] { return ref ? ref->volume : 0.0f; },
                      [ref](float v) {
                          if (ref) ref->volume = v;
                      },
                      endValue, duration)
        .SetTarget(source);
}

}  // namespace engine
