#pragma once
// A sound channel on an object: one main voice (Play, optionally looping) and any number of
// overlapping one-shots. Timing rules are AudioSystem's (unscaled time, pitch as rate).
//
// Content fields: "clip" ("@Sounds/pop"), "volume", "pitch", "loop", "mute", "playOnAwake",
// "ignoreListenerPause". Fields may change at any time; the next frame hears them.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)

public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;   // 0..1, also scales one-shots
    float pitch = 1;    // playback rate, 0..3 (0 holds the position); also for one-shots
    bool loop = false;  // the main voice only
    // Muted sources keep playing (time runs, isPlaying holds), silently.
    bool mute = false;
    // Plays `clip` each time the source becomes active and enabled.
    bool playOnAwake = true;
    bool ignoreListenerPause = false;

    // Starts `clip` from the beginning (or from a time set while stopped) on the main voice,
    // replacing what it played. Only on an active and enabled source.
    void Play();
    // Plays a clip once over whatever sounds, at volume * volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // Stops the main voice and every one-shot; time goes back to 0.
    void Stop();
    // Holds every voice of the source where it is; UnPause resumes them. Voices started while
    // paused play normally.
    void Pause();
    void UnPause();

    // The main voice or a one-shot is sounding (not paused). True while only muted.
    bool isPlaying() const;
    // The main voice is held by Pause.
    bool isPaused() const;
    // Seconds into the main voice's clip (0 when stopped). Setting it seeks the main voice,
    // or, while stopped, sets where the next Play starts.
    float time() const;
    void setTime(float seconds);
    int oneShotsPlaying() const;

    static void Reflect(TypeBuilder<AudioSource>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~AudioSource() override;

private:
    AudioSystem* System() const;
    AudioSystem* Existing() const;
    uint64_t main_ = 0;     // the main voice's id; 0 when none
    double startTime_ = 0;  // where the next Play starts
};

}  // namespace engine
