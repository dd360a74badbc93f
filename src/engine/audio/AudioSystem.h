#pragma once
// The world's mixer: every sounding voice, the listener's volume and pause, and the backend
// that makes them heard.
//
// Clocks: voices run on unscaled time, as sound does while the game's time scale is 0 (an ad
// on screen, a paused battle). At the start of each frame (before Update) every voice advances
// by the frame's unscaled delta times its source's pitch; a voice started during a frame
// starts advancing with the next one, so a clip played at time t reports isPlaying until
// t + length / pitch and not after. Voices that reach the clip's end stop unless they loop
// (one-shots never loop). At the end of each frame the voices go to the backend.
//
// Capacity is fixed (maxVoices). When every slot is busy a new voice takes the oldest
// one-shot's slot; if only looping or main voices hold them, the new sound is dropped with a
// warning.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/World.h"

namespace engine {

class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static constexpr int kMaxVoices = 64;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Replaces the backend (nullptr: headless). The voices carry over.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Synthesises the clip on a worker when the backend reads samples, so it is ready before
    // it first plays; otherwise nothing (a headless game never synthesises).
    void Prepare(const std::shared_ptr<AudioClip>& clip);
    AudioBackend& backend() { return *backend_; }

    // The listener: a gain over everything, 0..1, and a pause of every source that does not
    // ignore it (positions hold; sources still report isPlaying).
    float volume() const { return volume_; }
    void setVolume(float v);
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    int maxVoices() const { return static_cast<int>(voices_.size()); }
    int activeVoices() const;

    void OnInput() override;
    void OnEndOfFrame() override;
    // Every voice holds where it is while the application is suspended.
    void OnSuspend(bool suspended) override { suspended_ = suspended; }
    void OnWorldShutdown() override;

private:
    friend class AudioSource;
    struct Voice {
        uint64_t id = 0;  // 0: free
        AudioSource* source = nullptr;
        std::shared_ptr<AudioClip> clip;
        double position = 0;  // seconds into the clip
        float volumeScale = 1;
        bool oneShot = false;
        bool paused = false;
        uint32_t seek = 0;
    };

    // Returns the new voice's id, or 0 when no slot could be had.
    uint64_t Start(AudioSource* source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                   float volumeScale, double position);
    Voice* Find(uint64_t id);
    const Voice* Find(uint64_t id) const;
    void Free(Voice& v);
    void StopAll(const AudioSource* source);
    void PauseAll(const AudioSource* source, bool paused);
    int CountOneShots(const AudioSource* source) const;
    bool AnySounding(const AudioSource* source) const;
    void Advance(double dt);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    struct Preparer;
    std::unique_ptr<Preparer> preparer_;
    std::vector<Voice> voices_;
    std::vector<VoiceState> submit_;
    uint64_t nextId_ = 1;
    double lastTime_;
    float volume_ = 1;
    bool paused_ = false;
    bool suspended_ = false;
    bool warnedFull_ = false;
};

// The listener's global volume and pause, on the current world.
class AudioListener {
public:
    static float volume();
    static void setVolume(float v);
    static bool pause();
    static void setPause(bool p);
};

}  // namespace engine
