#include "engine/render/audio_sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The device's callback runs the mixer on SDL's audio thread. The main thread hands it the
// frame's voices under the device lock; the callback never allocates and never touches a clip
// the main thread may free (the backend keeps every clip a slot can still read).
class SdlAudioBackend : public AudioBackend {
public:
    // Made once the audio subsystem is up; releases it when destroyed.
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override {
        if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The device opens paused, so no callback runs before the mixer exists.
    void Start(SDL_AudioDeviceID device, int rate, int channels) {
        device_ = device;
        mixer_ = std::make_unique<Mixer>(rate, channels, AudioSystem::kMaxVoices);
        mix_.resize(AudioSystem::kMaxVoices);
        held_.resize(AudioSystem::kMaxVoices);
        SDL_PauseAudioDevice(device_, 0);
    }

    const char* name() const override { return "sdl"; }

    void Submit(const std::vector<VoiceState>& voices) override {
        const int n = std::min(static_cast<int>(voices.size()), mixer_->capacity());
        for (int i = 0; i < n; ++i) {
            const VoiceState& v = voices[static_cast<size_t>(i)];
            MixerVoice& m = mix_[static_cast<size_t>(i)];
            m = MixerVoice{};
            if (!v.id || !v.clip) continue;
            m.id = v.id;
            m.samples = v.clip->data().data();
            m.frames = v.clip->samples();
            m.channels = v.clip->channels();
            m.rate = v.clip->frequency();
            m.position = v.position;
            m.seek = v.seek;
            m.gain = v.gain;
            m.pitch = v.pitch;
            m.loop = v.loop;
            m.paused = v.paused;
        }
        SDL_LockAudioDevice(device_);
        mixer_->Apply(mix_.data(), n);
        SDL_UnlockAudioDevice(device_);
        // Keep alive what the mixer now reads (the caller holds these clips until this returns).
        // A slot that went silent keeps its old clip for its fade-out.
        for (int i = 0; i < n; ++i)
            if (voices[static_cast<size_t>(i)].id)
                held_[static_cast<size_t>(i)] = voices[static_cast<size_t>(i)].clip;
    }

    static void Callback(void* self, Uint8* stream, int bytes) {
        Mixer& mixer = *static_cast<SdlAudioBackend*>(self)->mixer_;
        const int frames = bytes / static_cast<int>(sizeof(float) * mixer.outputChannels());
        mixer.Render(reinterpret_cast<float*>(stream), frames);
    }

private:
    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<Mixer> mixer_;
    std::vector<MixerVoice> mix_;
    std::vector<std::shared_ptr<const AudioClip>> held_;
};

}  // namespace

bool InstallSdlAudio(World& world) {
    auto fail = [](const std::string& why) {
        Debug::LogWarning("Audio: no audio device (" + why + "); the game runs without sound");
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(SDL_GetError());
    auto backend = std::make_unique<SdlAudioBackend>();

    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // ~23 ms a callback: short enough for effects, long enough not to starve
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // SDL converts format and channels for us; a different rate the mixer resamples to.
    SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        std::string why = SDL_GetError();
        return fail(why);
    }
    backend->Start(device, have.freq, want.channels);
    Debug::Log("Audio: " + std::string(SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
               " device at " + std::to_string(have.freq) + " Hz");
    world.System<AudioSystem>().SetBackend(std::move(backend));
    return true;
}

}  // namespace engine
