// Music fades: volume tweens on real time, then pause or stop, as the game's music channel does.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/audio/AudioFade.h"
#include "engine/audio/AudioSystem.h"

using engine::AudioSource;

class AudioFadeTest : public testing_support::WorldTest {
protected:
    // The tune lasts 4 s and loops, so it can not run out during a fade and be mistaken for a
    // pause or stop.
    AudioSource* Music() {
        auto* s = Create("Music")->AddComponent<AudioSource>();
        s->clip = engine::AudioClip::Create("tune", std::vector<float>(44100 * 4, 0.1f), 1, 44100);
        s->loop = true;
        s->volume = 0.3f;
        s->Play();
        return s;
    }
    // Returns the first voice in use, so it suits tests with a single source; -1 means none, which
    // no real gain can be.
    float HeardGain() {
        auto& b =
            static_cast<const engine::HeadlessAudioBackend&>(world->System<engine::AudioSystem>().backend());
        for (auto& v : b.voices())
            if (v.id) return v.gain;
        return -1;
    }
};

TEST_F(AudioFadeTest, FadesOutOnRealTimeThenPausesAndFadesBackIn) {
    auto* s = Music();
    RunFrames(6);
    engine::Time::setTimeScale(0);  // the game stands still; the fade must not
    engine::DOFade(s, 0, 0.5f).SetUpdate(true).OnComplete([s] { s->Pause(); });
    // The fade takes 0.5 s, or 30 frames of 1/60 s, so this is halfway and the next 15 frames
    // finish it.
    RunFrames(15);
    EXPECT_GT(s->volume, 0.0f);
    EXPECT_LT(s->volume, 0.3f);
    EXPECT_FLOAT_EQ(HeardGain(), s->volume);
    RunFrames(15);
    EXPECT_EQ(s->volume, 0.0f);
    EXPECT_TRUE(s->isPaused());
    float held = s->time();
    RunFrames(60);
    EXPECT_EQ(s->time(), held);

    s->UnPause();
    engine::DOFade(s, 0.3f, 0.5f).SetUpdate(true);
    RunFrames(31);
    EXPECT_FLOAT_EQ(s->volume, 0.3f);
    EXPECT_TRUE(s->isPlaying());
    // The position goes on from where the pause held it, by the 31 frames run since.
    EXPECT_NEAR(s->time(), held + 31 / 60.0, 1e-5);
}

TEST_F(AudioFadeTest, AFadeOnADestroyedSourceEndsQuietly) {
    auto* s = Music();
    auto fade = engine::DOFade(s, 0, 1);
    RunFrames(10);
    engine::Destroy(s->gameObject());
    // Only 15 of the fade's 60 frames have passed, so it is the destroyed source that ends it, not
    // its duration.
    RunFrames(5);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(world->System<engine::AudioSystem>().activeVoices(), 0);
}
