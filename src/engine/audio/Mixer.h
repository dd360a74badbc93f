#pragma once
// The software mixer a device backend runs in its audio callback. Capacity is fixed when it is
// made; Apply and Render never allocate, so they are safe on a real-time audio thread (the
// caller serialises them, e.g. under the device lock).
#include <cstdint>
#include <vector>

namespace engine {

struct MixerVoice {
    uint64_t id = 0;                 // 0: silent; a changed id restarts the slot at `position`
    const float* samples = nullptr;  // interleaved; must stay valid while the slot can sound
    int frames = 0;
    int channels = 1;
    int rate = 44100;
    double position = 0;  // seconds into the clip, taken when the voice starts or `seek` changes
    uint32_t seek = 0;
    float gain = 0;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

class Mixer {
public:
    Mixer(int outputRate, int outputChannels, int capacity);

    int capacity() const { return static_cast<int>(slots_.size()); }
    int outputRate() const { return outputRate_; }
    int outputChannels() const { return outputChannels_; }

    // Takes the voice table (count <= capacity; slots past count fall silent). A voice that
    // disappears fades out over a few milliseconds, still reading its old samples.
    void Apply(const MixerVoice* voices, int count);
    // Peak level the master bus never exceeds (about -1 dBFS).
    static constexpr float kLimiterCeiling = 0.89f;
    // Writes `frames` interleaved output frames, through the master limiter: a sum over the
    // ceiling is turned down at once and the gain comes back over ~150 ms; quieter sums pass
    // untouched.
    void Render(float* out, int frames);
    // The limiter's gain now (1: not limiting).
    float limiterGain() const { return limiterGain_; }
    // Whether slot i still reads its samples (playing or fading out).
    bool Sounding(int slot) const;

private:
    struct Slot {
        MixerVoice v;
        double pos = 0;  // in clip frames
        float gain = 0;  // smoothed towards v.gain (0 while fading out)
        bool ended = true;
        bool fading = false;
    };
    void Set(Slot& s, const MixerVoice& in);
    void Limit(float* out, int frames);

    int outputRate_;
    int outputChannels_;
    float smoothing_;  // per output frame
    float release_;    // per output frame
    float limiterGain_ = 1;
    std::vector<Slot> slots_;
};

}  // namespace engine
