/*
 * Mixes a table of voices into interleaved float output, resampling each clip and limiting the
 * sum. Apply copies the wanted state into the slots, matching voices by slot index and id; Render
 * then advances each slot by its own position, so playback does not depend on how often Apply is
 * called. A slot stops reading its samples once it is marked ended, either at the clip's end or
 * after fading out. Both calls change the same slots without locking.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// Both coefficients are the share of the remaining distance covered per output frame. At 48000 Hz,
// 5 ms is 240 frames, so smoothing_ is about 0.0042; 150 ms is 7200 frames, so release_ is about
// 0.00014.
Mixer::Mixer(int outputRate, int outputChannels, int capacity)
    : outputRate_(outputRate), outputChannels_(outputChannels) {
    if (outputRate <= 0 || outputChannels < 1 || capacity < 1)
        throw std::invalid_argument("Mixer needs a rate > 0, at least one channel and one voice");
    // Gain changes glide with a 5 ms time constant so volume steps and stops do not click.
    smoothing_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.005 * outputRate)));
    // The limiter lets go over about 150 ms: quick enough to recover between pops, slow
    // enough not to pump on each one.
    release_ = static_cast<float>(1.0 - std::exp(-1.0 / (0.15 * outputRate)));
    slots_.resize(static_cast<size_t>(capacity));
}

void Mixer::Set(Slot& s, const MixerVoice& in) {
    s.v = in;
    // Seconds become clip frames: 0.5 s at 44100 Hz is frame 22050. The gain starts at its target,
    // so a new voice has no fade-in.
    s.pos = in.position * in.rate;
    s.gain = in.gain;
    s.fading = false;
    s.ended = !in.samples || in.frames <= 0 || (!in.loop && s.pos >= in.frames);
}

void Mixer::Apply(const MixerVoice* voices, int count) {
    static const MixerVoice kSilent{};
    for (int i = 0; i < capacity(); ++i) {
        const MixerVoice& in = i < count ? voices[i] : kSilent;
        Slot& s = slots_[static_cast<size_t>(i)];
        if (in.id == 0) {
            if (s.v.id != 0) {
                // Only the id is cleared; the sample pointer and format stay for Render to read
                // during the fade.
                s.v.id = 0;
                s.fading = !s.ended;
            }
        } else if (in.id != s.v.id) {
            Set(s, in);
        } else {
            // For a running voice the incoming position is ignored unless seek has changed.
            if (in.seek != s.v.seek) {
                s.pos = in.position * in.rate;
                s.ended = !in.loop && s.pos >= s.v.frames;
            }
            s.v.seek = in.seek;
            s.v.gain = in.gain;
            s.v.pitch = in.pitch;
            s.v.loop = in.loop;
            s.v.paused = in.paused;
        }
    }
}

bool Mixer::Sounding(int slot) const {
    const Slot& s = slots_.at(static_cast<size_t>(slot));
    return !s.ended;
}

void Mixer::Render(float* out, int frames) {
    const int och = outputChannels_;
    std::fill(out, out + static_cast<size_t>(frames) * och, 0.0f);
    for (Slot& s : slots_) {
        // A fade overrides a pause, so a voice removed while paused can still reach its end.
        if (s.ended || (s.v.paused && !s.fading)) continue;
        const float target = s.fading ? 0.0f : s.v.gain;
        // Clip frames per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz output moves by
        // 0.5, and the fraction is interpolated below.
        const double step = std::max(0.0f, s.v.pitch) * static_cast<double>(s.v.rate) / outputRate_;
        const float* smp = s.v.samples;
        const int n = s.v.frames;
        const bool stereo = s.v.channels == 2;
        for (int f = 0; f < frames; ++f) {
            if (s.pos >= n) {
                if (!s.v.loop) {
                    s.ended = true;
                    break;
                }
                s.pos = std::fmod(s.pos, static_cast<double>(n));
            }
            s.gain += (target - s.gain) * smoothing_;
            // The glide nears zero without reaching it, so a threshold ends the slot. From gain 1
            // that takes about nine time constants, some 46 ms.
            if (s.fading && s.gain < 1e-4f) {
                s.ended = true;
                break;
            }
            const int i0 = static_cast<int>(s.pos);
            const float frac = static_cast<float>(s.pos - i0);
            int i1 = i0 + 1;
            // Past the last frame, a loop blends into its first frame and other clips hold the
            // last one.
            if (i1 >= n) i1 = s.v.loop ? 0 : i0;
            float l, r;
            if (stereo) {
                l = smp[2 * i0] + (smp[2 * i1] - smp[2 * i0]) * frac;
                r = smp[2 * i0 + 1] + (smp[2 * i1 + 1] - smp[2 * i0 + 1]) * frac;
            } else {
                l = r = smp[i0] + (smp[i1] - smp[i0]) * frac;
            }
            float* o = out + static_cast<size_t>(f) * och;
            // Mono output takes the average of both sides; with more than two channels, only the
            // first two receive sound.
            if (och == 1) {
                o[0] += 0.5f * (l + r) * s.gain;
            } else {
                o[0] += l * s.gain;
                o[1] += r * s.gain;
            }
            s.pos += step;
        }
    }
    Limit(out, frames);
}

void Mixer::Limit(float* out, int frames) {
    const int och = outputChannels_;
    for (int f = 0; f < frames; ++f) {
        float* o = out + static_cast<size_t>(f) * och;
        float peak = 0;
        for (int c = 0; c < och; ++c) peak = std::max(peak, std::fabs(o[c]));
        // Instant attack: the gain drops to fit this very frame under the ceiling, so no
        // sum of voices ever clips; it then glides back to unity.
        const float fit = peak > kLimiterCeiling ? kLimiterCeiling / peak : 1.0f;
        // A peak of 1.78 gives 0.89 / 1.78 = 0.5 at once. One gain serves all channels of the
        // frame, which keeps the stereo balance. A release step can lift the gain slightly above
        // what this frame allows, and the clamp below catches that.
        if (fit < limiterGain_) limiterGain_ = fit;
        else limiterGain_ += (1.0f - limiterGain_) * release_;
        for (int c = 0; c < och; ++c) o[c] = std::clamp(o[c] * limiterGain_, -kLimiterCeiling, kLimiterCeiling);
    }
}

}  // namespace engine
