// The software mixer the device backend runs in its audio callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"

using engine::Mixer;
using engine::MixerVoice;

namespace {

// A ramp clip: sample i = (i + 1) / 1000, easy to recognise after resampling.
std::vector<float> Ramp(int frames) {
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) v[static_cast<size_t>(i)] = (i + 1) / 1000.0f;
    return v;
}

MixerVoice Voice(uint64_t id, const std::vector<float>& samples, int rate = 1000) {
    MixerVoice v;
    v.id = id;
    v.samples = samples.data();
    v.frames = static_cast<int>(samples.size());
    v.rate = rate;
    v.gain = 1;
    return v;
}

std::vector<float> Render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames * m.outputChannels()), -9.0f);
    m.Render(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, ResamplesByPitchAndRate) {
    auto clip = Ramp(400);
    struct Case {
        int outputRate;
        float pitch;
        double step;  // clip frames per output frame
    } cases[] = {{1000, 1, 1}, {1000, 2, 2}, {500, 1, 2}, {1000, 0.5f, 0.5}, {2000, 1.5f, 0.75}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.outputRate << " pitch " << c.pitch);
        Mixer m(c.outputRate, 2, 4);
        MixerVoice v = Voice(1, clip);
        v.gain = 0.5f;
        v.pitch = c.pitch;
        m.Apply(&v, 1);
        auto out = Render(m, 100);
        for (int f = 0; f < 100; ++f) {
            double expected = 0.5 * (f * c.step + 1) / 1000.0;  // linear between neighbours
            ASSERT_NEAR(out[2 * f], expected, 1e-6) << "frame " << f;
            ASSERT_EQ(out[2 * f], out[2 * f + 1]);  // mono to both sides
        }
    }
}

TEST(Mixer, EndsLoopsPausesAndSeeks) {
    auto clip = Ramp(100);
    Mixer m(1000, 1, 2);
    MixerVoice once = Voice(1, clip);
    m.Apply(&once, 1);
    auto out = Render(m, 150);
    EXPECT_FLOAT_EQ(out[99], 0.1f);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_EQ(out[149], 0.0f);
    EXPECT_FALSE(m.Sounding(0));

    MixerVoice looped = Voice(2, clip);
    looped.loop = true;
    looped.position = 0.05;  // seconds: starts at frame 50
    m.Apply(&looped, 1);
    out = Render(m, 250);
    for (int f = 0; f < 250; f += 37) ASSERT_NEAR(out[f], ((50 + f) % 100 + 1) / 1000.0, 1e-6) << f;

    // Paused: silent, and it goes on where it stood.
    looped.paused = true;
    m.Apply(&looped, 1);
    out = Render(m, 10);
    EXPECT_EQ(out[0], 0.0f);
    looped.paused = false;
    m.Apply(&looped, 1);
    out = Render(m, 1);
    EXPECT_NEAR(out[0], ((50 + 250) % 100 + 1) / 1000.0, 1e-6);

    // The same voice with a new seek count jumps; without one, the position is its own.
    looped.position = 0.02;
    m.Apply(&looped, 1);
    EXPECT_NEAR(Render(m, 1)[0], 0.002, 1e-6);
    looped.seek++;
    m.Apply(&looped, 1);
    EXPECT_NEAR(Render(m, 1)[0], 0.021, 1e-6);
}

TEST(Mixer, AStoppedVoiceFadesInsteadOfClicking) {
    std::vector<float> dc(44100, 0.8f);
    Mixer m(44100, 2, 2);
    MixerVoice v = Voice(7, dc, 44100);
    m.Apply(&v, 1);
    Render(m, 100);
    m.Apply(nullptr, 0);
    auto out = Render(m, 44100 / 10);
    EXPECT_GT(out[0], 0.75f);  // no step down
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i], out[i - 2]);
    EXPECT_LT(out[2 * (44100 / 20)], 1e-3f);  // gone within 50 ms
    EXPECT_FALSE(m.Sounding(0));
}

TEST(Mixer, SumsVoicesAndLimitsTheOutput) {
    std::vector<float> a(10, 0.3f), b(10, 0.5f), c(10, 0.9f);
    std::vector<float> stereo = {0.2f, -0.4f, 0.2f, -0.4f};
    Mixer m(1000, 2, 4);
    MixerVoice v[3] = {Voice(1, a), Voice(2, b), Voice(3, stereo)};
    v[2].channels = 2;
    v[2].frames = 2;
    m.Apply(v, 3);
    auto out = Render(m, 1);
    EXPECT_NEAR(out[0], Mixer::kLimiterCeiling, 1e-6);  // 0.3 + 0.5 + 0.2, just over the ceiling
    EXPECT_NEAR(out[1], 0.4f * Mixer::kLimiterCeiling, 1e-6) << "both channels turned down alike";
}

// Twelve loud pops at once, as a hole swallowing a crowd makes: the bus never clips, a quiet
// sound passes untouched, and after the burst the gain comes back.
TEST(Mixer, TheLimiterKeepsOverlappingPopsUnderTheCeilingAndLetsGo) {
    const int rate = 8000;
    std::vector<float> pop(rate / 10), hum(rate * 2);
    for (size_t i = 0; i < pop.size(); ++i) pop[i] = 0.8f * std::sin(0.3f * i);
    for (size_t i = 0; i < hum.size(); ++i) hum[i] = 0.3f * std::sin(0.05f * i);
    Mixer m(rate, 2, 16);
    std::vector<MixerVoice> v;
    v.push_back(Voice(1, hum, rate));
    m.Apply(v.data(), 1);
    const auto quiet = Render(m, rate / 10);
    for (size_t i = 0; i < quiet.size(); i += 2) ASSERT_NEAR(quiet[i], hum[i / 2], 1e-5) << "untouched";
    for (uint64_t id = 2; id <= 13; ++id) v.push_back(Voice(id, pop, rate));
    m.Apply(v.data(), static_cast<int>(v.size()));
    float peak = 0;
    for (float s : Render(m, rate / 10)) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, Mixer::kLimiterCeiling);
    EXPECT_GT(peak, 0.8f) << "limited, not silenced";
    EXPECT_LT(m.limiterGain(), 0.2f);
    Render(m, rate);  // the pops are over; the hum goes on
    EXPECT_GT(m.limiterGain(), 0.99f);
}
