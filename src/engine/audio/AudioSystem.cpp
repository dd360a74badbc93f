/*
 * Keeps a fixed table of voices, moves them along on unscaled time and hands a snapshot to the
 * backend once per frame. Start fills a slot; OnInput advances the positions, freeing voices that
 * reach their end; OnEndOfFrame turns each slot into the state the backend gets. A voice is known
 * outside by its id, where 0 marks a free slot, and ids are not reused, so an old id cannot find a
 * later voice. An optional worker thread prepares clip samples ahead of their first use.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Positions within this much of the end count as the end (well under one sample).
constexpr double kEndEpsilon = 1e-6;
}  // namespace

// Both tables get their size here and keep it, so index i is the same slot in each and Voice
// pointers stay valid. Starting lastTime_ at the current time keeps the first delta from covering
// time before the system existed.
AudioSystem::AudioSystem(World& world)
    : world_(world),
      backend_(std::make_unique<HeadlessAudioBackend>()),
      lastTime_(world.time().unscaledTime) {
    voices_.resize(kMaxVoices);
    submit_.resize(kMaxVoices);
}

// One worker synthesising clips in the order they were loaded. A clip asked for before its
// turn is synthesised by the asker (its once-flag makes the two agree).
struct AudioSystem::Preparer {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<AudioClip>> queue;
    bool stop = false;
    // Must stay the last member: members are initialised in order, and Run uses the mutex, queue
    // and flag as soon as the thread starts.
    std::thread thread{[this] { Run(); }};

    // The flag is set under the lock so the worker cannot miss it between testing its condition
    // and going to sleep. The join waits for a clip already being synthesised; clips still queued
    // are dropped.
    ~Preparer() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_one();
        thread.join();
    }
    void Add(const std::shared_ptr<AudioClip>& clip) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(clip);
        }
        wake.notify_one();
    }
    void Run() {
        for (;;) {
            std::shared_ptr<AudioClip> clip;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stop || !queue.empty(); });
                if (stop) return;
                clip = std::move(queue.front());
                queue.pop_front();
            }
            // Runs outside the lock, so Add does not wait for a synthesis in progress.
            clip->data();
        }
    }
};

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void AudioSystem::Prepare(const std::shared_ptr<AudioClip>& clip) {
    if (!clip || !backend_->readsSamples()) return;
    if (!preparer_) preparer_ = std::make_unique<Preparer>();
    preparer_->Add(clip);
}

void AudioSystem::setVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

int AudioSystem::activeVoices() const {
    int n = 0;
    for (auto& v : voices_) n += v.id != 0;
    return n;
}

uint64_t AudioSystem::Start(AudioSource* source, const std::shared_ptr<AudioClip>& clip, bool oneShot,
                            float volumeScale, double position) {
    Voice* slot = nullptr;
    // A free slot is taken first. Otherwise the one-shot with the lowest id gives way, which is
    // the oldest because ids only grow: with main voice 3 and one-shots 7 and 12, voice 7 is
    // replaced.
    for (auto& v : voices_)
        if (v.id == 0) {
            slot = &v;
            break;
        }
    if (!slot) {
        for (auto& v : voices_)
            if (v.oneShot && (!slot || v.id < slot->id)) slot = &v;
        if (!slot) {
            if (!warnedFull_)
                Debug::LogWarning("Audio: all " + std::to_string(maxVoices()) +
                                  " voices are held by looping or main voices; a sound was dropped");
            // Stays set for the life of the system, so a full table warns once and not on every
            // dropped sound.
            warnedFull_ = true;
            return 0;
        }
        Free(*slot);
    }
    // Synthesised before any backend reads it, on the main thread if the worker has not yet.
    if (backend_->readsSamples()) clip->data();
    slot->id = nextId_++;
    slot->source = source;
    slot->clip = clip;
    slot->position = std::clamp(position, 0.0, static_cast<double>(clip->length()));
    slot->volumeScale = std::max(0.0f, volumeScale);
    slot->oneShot = oneShot;
    slot->paused = false;
    slot->seek = 0;
    return slot->id;
}

AudioSystem::Voice* AudioSystem::Find(uint64_t id) {
    // Free slots carry id 0, so without this test a lookup of "no voice" would return one of them.
    if (id == 0) return nullptr;
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const AudioSystem::Voice* AudioSystem::Find(uint64_t id) const {
    return const_cast<AudioSystem*>(this)->Find(id);
}

// Assigning a fresh Voice also drops the slot's reference to the clip.
void AudioSystem::Free(Voice& v) {
    v = Voice{};
}

void AudioSystem::StopAll(const AudioSource* source) {
    for (auto& v : voices_)
        if (v.id != 0 && v.source == source) Free(v);
}

void AudioSystem::PauseAll(const AudioSource* source, bool paused) {
    for (auto& v : voices_)
        if (v.id != 0 && v.source == source) v.paused = paused;
}

int AudioSystem::CountOneShots(const AudioSource* source) const {
    int n = 0;
    for (auto& v : voices_) n += v.id != 0 && v.oneShot && v.source == source;
    return n;
}

bool AudioSystem::AnySounding(const AudioSource* source) const {
    for (auto& v : voices_)
        if (v.id != 0 && v.source == source && !v.paused) return true;
    return false;
}

void AudioSystem::Advance(double dt) {
    for (auto& v : voices_) {
        if (v.id == 0) continue;
        AudioSource* src = v.source;
        // A main voice whose source was given another clip stops, as the old clip is gone.
        if (!v.oneShot && src->clip != v.clip) {
            Free(v);
            continue;
        }
        if (v.paused || (paused_ && !src->ignoreListenerPause)) continue;
        // A pitch that is not finite counts as 0 and holds the position.
        const double pitch =
            std::isfinite(src->pitch) ? std::clamp(static_cast<double>(src->pitch), 0.0, 3.0) : 0.0;
        const double len = v.clip->length();
        v.position += dt * pitch;
        if (v.position >= len - kEndEpsilon) {
            if (!v.oneShot && src->loop && len > 0) {
                // Keeps the overshoot so loops stay in time: in a 2 s clip at 1.5 s, a delta of
                // 0.5 s at pitch 2 gives 2.5 s, which wraps to 0.5 s. A remainder within the
                // epsilon of the end restarts at 0.
                v.position = std::fmod(v.position, len);
                if (v.position >= len - kEndEpsilon) v.position = 0;
            } else {
                Free(v);
            }
        }
    }
}

void AudioSystem::OnInput() {
    const double now = world_.time().unscaledTime;
    // A clock that steps back counts as no time passed, so voices do not rewind.
    Advance(std::max(0.0, now - lastTime_));
    lastTime_ = now;
}

void AudioSystem::OnEndOfFrame() {
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        VoiceState& s = submit_[i];
        if (v.id == 0) {
            s = VoiceState{};
            continue;
        }
        const AudioSource* src = v.source;
        const float volume = std::isfinite(src->volume) ? std::clamp(src->volume, 0.0f, 1.0f) : 0.0f;
        s.id = v.id;
        // The comparison avoids touching the shared reference count on frames where the slot keeps
        // its clip.
        if (s.clip != v.clip) s.clip = v.clip;
        s.position = v.position;
        s.seek = v.seek;
        // Muting only zeroes the gain, so the position keeps running. Otherwise the factors
        // multiply: source 0.5, scale 0.8 and listener 0.5 give 0.2.
        s.gain = src->mute ? 0.0f : volume * v.volumeScale * volume_;
        s.pitch = std::isfinite(src->pitch) ? std::clamp(src->pitch, 0.0f, 3.0f) : 0.0f;
        s.loop = !v.oneShot && src->loop;
        // A suspended application makes no sound at all, whatever ignores the listener.
        s.paused = v.paused || suspended_ || (paused_ && !src->ignoreListenerPause);
    }
    backend_->Submit(submit_);
}

// The worker is joined first, then the backend receives an empty table before it is destroyed. The
// headless one takes its place so that backend_ is not null afterwards.
void AudioSystem::OnWorldShutdown() {
    preparer_.reset();
    for (auto& v : voices_) Free(v);
    for (auto& s : submit_) s = VoiceState{};
    backend_->Submit(submit_);
    backend_.reset(new HeadlessAudioBackend());
}

// ============================================================================ listener
float AudioListener::volume() {
    return World::Get().System<AudioSystem>().volume();
}
void AudioListener::setVolume(float v) {
    World::Get().System<AudioSystem>().setVolume(v);
}
bool AudioListener::pause() {
    return World::Get().System<AudioSystem>().paused();
}
// Takes effect in two places: Advance holds the position of voices whose source does not ignore
// it, and OnEndOfFrame submits those voices as paused.
void AudioListener::setPause(bool p) {
    World::Get().System<AudioSystem>().setPaused(p);
}

}  // namespace engine
