/*
 * Forwards a component's playback calls to the voice table of its world's audio system, keeping
 * only the main voice's id and a pending start time. The id is looked up again on each use, so a
 * main voice that has ended reads as stopped without any callback. One-shots leave no id here: the
 * system finds them by their source pointer, which lets Stop, Pause and the teardown hooks reach
 * them too.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Playing creates the world's audio system; everything else only needs it if it exists.
AudioSystem* AudioSource::System() const {
    return world() ? &world()->System<AudioSystem>() : nullptr;
}
AudioSystem* AudioSource::Existing() const {
    return world() ? world()->FindSystem<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
    AudioSystem* sys = System();
    if (!sys) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" + name() + "')");
        return;
    }
    // The old voice goes before the clip is checked, so Play without a clip still stops the sound
    // and uses up the pending start time. It also frees a slot for the new voice when the table is
    // full.
    if (auto* v = sys->Find(main_)) sys->Free(*v);
    main_ = 0;
    double from = startTime_;
    startTime_ = 0;
    if (!clip) return;
    main_ = sys->Start(this, clip, false, 1.0f, from);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioSystem* sys = System();
    if (!sys || !oneShot) return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source ('" + name() + "')");
        return;
    }
    sys->Start(this, oneShot, true, volumeScale, 0.0);
}

void AudioSource::Stop() {
    if (AudioSystem* sys = Existing()) sys->StopAll(this);
    main_ = 0;
    startTime_ = 0;
}

void AudioSource::Pause() {
    if (AudioSystem* sys = Existing()) sys->PauseAll(this, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* sys = Existing()) sys->PauseAll(this, false);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* sys = Existing();
    return sys && sys->AnySounding(this);
}

// Reports only the main voice's own flag; a pause of the listener does not show here.
bool AudioSource::isPaused() const {
    const AudioSystem* sys = Existing();
    const auto* v = sys ? sys->Find(main_) : nullptr;
    return v && v->paused;
}

float AudioSource::time() const {
    const AudioSystem* sys = Existing();
    const auto* v = sys ? sys->Find(main_) : nullptr;
    return static_cast<float>(v ? v->position : startTime_);
}

void AudioSource::setTime(float seconds) {
    // Negative, NaN and infinite times all become 0.
    double t = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
    AudioSystem* sys = Existing();
    if (auto* v = sys ? sys->Find(main_) : nullptr) {
        v->position = std::min(t, static_cast<double>(v->clip->length()));
        // The changed counter marks a jump. The mixer keeps its own position and takes this one
        // only when the counter differs.
        v->seek++;
    } else {
        startTime_ = t;
    }
}

int AudioSource::oneShotsPlaying() const {
    const AudioSystem* sys = Existing();
    return sys ? sys->CountOneShots(this) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

// Voices hold a raw pointer to their source and Advance reads through it every frame, so none may
// outlive this object.
AudioSource::~AudioSource() {
    // Normally OnDestroy has run; a source that never woke may still be torn down with its world.
    if (auto* sys = Existing()) sys->StopAll(this);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

ENGINE_REGISTER_TYPE(AudioSource)

}  // namespace engine
