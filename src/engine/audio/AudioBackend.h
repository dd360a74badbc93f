#pragma once
// What turns the mixer's voices into sound. The game-visible play state (isPlaying, time) is
// kept by AudioSystem on the frame clock in every backend, so a headless run and a window run
// agree; a backend only presents the voices it is handed once per frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// One voice slot as the frame left it.
struct VoiceState {
    uint64_t id = 0;  // 0: the slot is silent; a new id is a new voice
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // seconds into the clip, on the frame clock
    uint32_t seek = 0;    // changes when the position jumps; the backend then follows it
    float gain = 0;       // everything applied: source volume, one-shot scale, mute, listener
    float pitch = 1;      // playback rate
    bool loop = false;
    bool paused = false;  // by the source or by the listener
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Main thread, at the end of every frame: every slot (always the same count).
    virtual void Submit(const std::vector<VoiceState>& voices) = 0;
    // Whether it reads the clips' samples; a backend that does not leaves them unsynthesised.
    virtual bool readsSamples() const { return true; }
};

// No device: keeps the last frame's voices so tests can see what would be heard.
class HeadlessAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "headless"; }
    bool readsSamples() const override { return false; }
    void Submit(const std::vector<VoiceState>& voices) override {
        voices_ = voices;
        ++frames_;
    }
    const std::vector<VoiceState>& voices() const { return voices_; }
    int framesSubmitted() const { return frames_; }

private:
    std::vector<VoiceState> voices_;
    int frames_ = 0;
};

}  // namespace engine
