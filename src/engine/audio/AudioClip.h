#pragma once
// Sound clips. There are no binary sounds: every clip is synthesised when it is loaded, from a
// JSON recipe under assets/Sounds/ ("Sounds/pop" -> assets/Sounds/pop.json).
//
// A recipe is a sum of voices laid out in time:
//   {
//     "$type": "AudioClip",
//     "sampleRate": 44100,        // Hz, 8000..192000 (default 44100)
//     "channels": 1,              // 1 mono, 2 stereo (default 1)
//     "volume": 0.8,              // master gain (default 1)
//     "length": 16.0,             // seconds; default: where the last voice falls silent
//     "loop": true,               // made to loop: sound ringing past `length` wraps to the start
//     "voices": [
//       { "wave": "square",       // sine | square | triangle | saw | noise | pink
//         "frequency": 440,       // Hz, or "note": "A4"; tones only
//         "endFrequency": 220,    // sweep (exponential) over each note's gate
//         "notes": ["C4", "-", ".", ["C4","E4","G4"], 261.6],
//                                 // a sequence, one entry per `step`: a note name or Hz, "-"
//                                 // holds the previous note one step longer, "." rests, an
//                                 // array is a chord
//         "step": 0.25,           // seconds between note starts (default: duration)
//         "start": 0.0,           // seconds
//         "duration": 0.2,        // seconds each note is held (its gate), > 0
//         "volume": 0.5,
//         "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.6, "release": 0.2},
//         "repeat": 4, "interval": 2.0,    // the whole voice again every `interval` seconds
//         "duty": 0.5,            // square pulse width, 0..1 exclusive
//         "lowpass": 2000, "endLowpass": 300,   // Hz, two-pole low-pass (swept over the gate)
//         "vibrato": {"rate": 5.5, "depth": 0.2},  // Hz, semitones
//         "pan": 0,               // -1 left .. 1 right (stereo clips)
//         "seed": 7 }             // noise generator seed
//     ]
//   }
// Mistakes (unknown keys or waves, negative durations, ...) raise ContentError naming the file
// and the JSON path.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"

namespace engine {

namespace detail {
struct ClipRecipe;
struct AudioClipAccess;
}  // namespace detail

class AudioClip : public ScriptableObject {
    ENGINE_ASSET(AudioClip)

public:
    AudioClip();
    ~AudioClip() override;

    // Duration in seconds: samples / frequency.
    float length() const;
    // Sample frames per channel.
    int samples() const;
    // Sample rate in Hz.
    int frequency() const;
    int channels() const;
    // Interleaved samples in [-1, 1], samples() * channels() values.
    const std::vector<float>& data() const;
    // Largest absolute sample value.
    float peak() const;
    // Whether the samples exist yet (the size and format above never wait for them).
    bool synthesised() const;
    // The resource path it was loaded from ("Sounds/pop"); empty for clips made in code.
    const std::string& resourcePath() const { return resourcePath_; }

    // Loads "Sounds/<Name>"-style resource paths ("@" prefix allowed), synthesised on first use
    // of the samples or ahead on the audio system's worker; cached
    // per path like every asset. nullptr when the file does not exist; ContentError when the
    // recipe is wrong.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // Synthesises a recipe given as JSON; `file` names it in errors.
    static std::shared_ptr<AudioClip> FromRecipe(const Json& recipe, const std::string& file,
                                                 const std::string& name = "");
    // A clip from ready samples (interleaved).
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<float> data, int channels,
                                             int frequency);

private:
    friend struct detail::AudioClipAccess;
    // Synthesis runs once, on first use of the samples (or on the audio system's worker).
    void Measure() const;
    void Ensure() const;

    std::unique_ptr<detail::ClipRecipe> recipe_;
    std::string resourcePath_;
    mutable std::once_flag measured_, once_;
    mutable std::atomic<bool> synthesised_{false};
    mutable std::vector<float> data_;
    mutable int channels_ = 1;
    mutable int frequency_ = 44100;
    mutable int frames_ = 0;
    mutable float peak_ = 0;
};

// Writes a clip as a 16-bit PCM WAV file; throws std::runtime_error naming the file on failure.
void WriteWav(const AudioClip& clip, const std::string& path);

// A clip field in content is a resource path, "@Sounds/pop"; it loads at once.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>, void> {
    static void Read(const Json& j, std::shared_ptr<AudioClip>& clip, ReadContext& ctx);
    static Json Write(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace engine
