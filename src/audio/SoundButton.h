#pragma once
// Clicks for buttons, and capped random sounds for content to play.
#include <string>

#include "audio/AudioManager.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

// Plays the click sound whenever the button on its object is tapped.
class SoundButton : public engine::Component {
    ENGINE_COMPONENT(SoundButton)
public:
    engine::Ref<engine::Button> mButton;

    static void Reflect(engine::TypeBuilder<SoundButton>& t);
    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};

class PlayRandomAudio : public engine::Component {
    ENGINE_COMPONENT(PlayRandomAudio)
public:
    std::string audioName;  // the cap it counts under
    AudioClipList audioList;

    void PlayAudio();
    static void Reflect(engine::TypeBuilder<PlayRandomAudio>& t);
};
