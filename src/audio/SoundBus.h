#pragma once
// A named sound bank under "Sounds/": one main clip, or a random one of a list.
#include "audio/AudioManager.h"
#include "engine/content/Reflection.h"

class SoundBus : public engine::ScriptableObject {
    ENGINE_ASSET(SoundBus)
public:
    float volume = 1;
    bool usingRandom = false;
    AudioClipRef mainClip;
    AudioClipList clips;

    bool useOneSound() const { return !usingRandom; }

    static void Reflect(engine::TypeBuilder<SoundBus>& t) {
        t.Field("volume", &SoundBus::volume)
            .Field("usingRandom", &SoundBus::usingRandom)
            .Field("mainClip", &SoundBus::mainClip)
            .Field("clips", &SoundBus::clips);
    }
};
