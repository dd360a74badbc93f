/*
 * Connects buttons and content events to the AudioManager. SoundButton listens to its button from
 * Awake to OnDestroy, while PlayRandomAudio passes its list to the capped PlaySfx.
 */
#include "audio/SoundButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"

ENGINE_REGISTER_TYPE(SoundButton)
ENGINE_REGISTER_TYPE(PlayRandomAudio)

void SoundButton::Reflect(engine::TypeBuilder<SoundButton>& t) {
    t.Field("mButton", &SoundButton::mButton);
}

void SoundButton::Awake() {
    // A button set in content wins; otherwise the one on the same object is used.
    if (!mButton) mButton = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    engine::Button* button = mButton.get();
    if (!button) {
        engine::Debug::LogError("The button sound does not contain a button component");
        return;
    }
    listener_ = button->onClick.AddListener([] {
        // The manager is looked up at each click, so the button may wake before it or outlive it.
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayButtonClickSfx();
    });
}

void SoundButton::OnDestroy() {
    // A listener_ of 0 means Awake added nothing.
    if (engine::Button* button = mButton.get(); button && listener_) button->onClick.RemoveListener(listener_);
}

void PlayRandomAudio::Reflect(engine::TypeBuilder<PlayRandomAudio>& t) {
    t.Field("audioName", &PlayRandomAudio::audioName)
        .Field("audioList", &PlayRandomAudio::audioList)
        .Method("PlayAudio", &PlayRandomAudio::PlayAudio);
}

void PlayRandomAudio::PlayAudio() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySfx(audioName, audioList);
}
