// Sources on the headless backend: play state follows the frame clock exactly.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::HeadlessAudioBackend;
using engine::VoiceState;

namespace {

// Frames are 1/60 s; a 0.5 s clip lasts 30 of them.
class AudioSourceTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        half = AudioClip::Create("half", std::vector<float>(22050, 0.1f), 1, 44100);
        second = AudioClip::Create("second", std::vector<float>(44100, 0.1f), 1, 44100);
    }
    AudioSource* Source(std::shared_ptr<AudioClip> clip = nullptr, bool playOnAwake = false) {
        auto* go = Create("Speaker");
        go->SetActive(false);
        auto* s = go->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        s->playOnAwake = playOnAwake;
        go->SetActive(true);
        return s;
    }
    AudioSystem& System() { return world->System<AudioSystem>(); }
    const HeadlessAudioBackend& Heard() {
        return static_cast<const HeadlessAudioBackend&>(System().backend());
    }
    // The voices the backend was handed last frame, for one clip.
    std::vector<VoiceState> HeardOf(const std::shared_ptr<AudioClip>& clip) {
        std::vector<VoiceState> out;
        for (auto& v : Heard().voices())
            if (v.id && v.clip == clip) out.push_back(v);
        return out;
    }
    std::shared_ptr<AudioClip> half, second;
};

}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipLengthOverPitch) {
    struct Case {
        float pitch;
        int frames;  // frames until it stops
    } cases[] = {{1, 30}, {2, 15}, {0.5f, 60}, {1.5f, 20}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        auto* s = Source(half);
        s->pitch = c.pitch;
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        RunFrames(c.frames - 1);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->time(), (c.frames - 1) / 60.0 * c.pitch, 1e-5);
        RunFrames(1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(s->time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, RunsOnUnscaledTimeFromTheFrameItStarts) {
    auto* s = Source(half);
    RunFrames(7);
    engine::Time::setTimeScale(0);  // an ad on screen: the game stands, sound goes on
    s->Play();
    RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopsUntilStoppedOrTurnedOff) {
    auto* s = Source(half);
    s->loop = true;
    s->Play();
    RunFrames(100);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), std::fmod(100 / 60.0, 0.5), 1e-5);  // 1/6 s into the fourth pass
    s->loop = false;
    RunFrames(19);  // the rest of this pass
    EXPECT_TRUE(s->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());

    s->loop = true;
    s->Play();
    RunFrames(45);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(HeardOf(half).size(), 1u);  // until the frame ends
    RunFrames(1);
    EXPECT_TRUE(HeardOf(half).empty());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndUnPauseResumes) {
    auto* s = Source(half);
    s->Play();
    RunFrames(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    RunFrames(100);
    EXPECT_NEAR(s->time(), 10 / 60.0, 1e-6);
    ASSERT_EQ(HeardOf(half).size(), 1u);
    EXPECT_TRUE(HeardOf(half)[0].paused);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    RunFrames(19);
    EXPECT_TRUE(s->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());

    // Play after a pause starts over; a time set while stopped is where the next Play starts.
    s->Play();
    RunFrames(10);
    s->Pause();
    s->Play();
    EXPECT_EQ(s->time(), 0.0f);
    s->Stop();
    s->setTime(0.4f);
    s->Play();
    RunFrames(5);
    EXPECT_TRUE(s->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, SeekingMovesTheVoiceAndTellsTheBackend) {
    auto* s = Source(second);
    s->Play();
    RunFrames(6);
    uint32_t seek = HeardOf(second).at(0).seek;
    s->setTime(0.9f);
    RunFrames(1);
    EXPECT_NEAR(s->time(), 0.9 + 1 / 60.0, 1e-5);
    EXPECT_NE(HeardOf(second).at(0).seek, seek);
    RunFrames(5);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndOutliveNothing) {
    auto* s = Source(second);
    s->PlayOneShot(half);
    RunFrames(15);
    s->PlayOneShot(half, 0.5f);
    s->Play();  // the main voice is independent of the one-shots
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    RunFrames(14);
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    RunFrames(1);  // the first one-shot is over (frame 30)
    EXPECT_EQ(s->oneShotsPlaying(), 1);
    RunFrames(15);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_TRUE(s->isPlaying());  // the 1 s main clip still sounds

    // A source with only one-shots is playing while they sound; Stop ends them all.
    auto* fx = Source();
    fx->PlayOneShot(half);
    fx->PlayOneShot(second);
    EXPECT_TRUE(fx->isPlaying());
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_EQ(fx->oneShotsPlaying(), 0);
    fx->PlayOneShot(nullptr);
    EXPECT_EQ(fx->oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, GainsReachingTheBackend) {
    auto* music = Source(second);
    auto* fx = Source();
    music->volume = 0.6f;
    music->Play();
    fx->PlayOneShot(half, 0.5f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(HeardOf(second).at(0).gain, 0.6f);
    EXPECT_FLOAT_EQ(HeardOf(half).at(0).gain, 0.5f);

    struct Case {
        const char* what;
        std::function<void()> set;
        float music, fx;
    } cases[] = {
        {"listener at half", [&] { engine::AudioListener::setVolume(0.5f); }, 0.3f, 0.25f},
        {"fx muted", [&] { fx->mute = true; }, 0.3f, 0.0f},
        {"volume clamps to 1", [&] { music->volume = 3; }, 0.5f, 0.0f},
        {"all back",
         [&] {
             engine::AudioListener::setVolume(1);
             fx->mute = false;
             music->volume = 1;
         },
         1.0f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        RunFrames(1);
        EXPECT_FLOAT_EQ(HeardOf(second).at(0).gain, c.music);
        EXPECT_FLOAT_EQ(HeardOf(half).at(0).gain, c.fx);
    }

    // Muted sources keep their time: unmuting later picks up where the sound has got to.
    music->mute = true;
    RunFrames(30);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 35 / 60.0, 1e-5);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButThoseThatIgnoreIt) {
    auto* game = Source(half);
    auto* ui = Source(half);
    ui->ignoreListenerPause = true;
    game->Play();
    ui->Play();
    RunFrames(6);
    engine::AudioListener::setPause(true);
    EXPECT_TRUE(engine::AudioListener::pause());
    RunFrames(30);
    EXPECT_TRUE(game->isPlaying());
    EXPECT_NEAR(game->time(), 0.1, 1e-6);
    EXPECT_FALSE(ui->isPlaying());
    bool heldPaused = false;
    for (auto& v : HeardOf(half)) heldPaused |= v.paused;
    EXPECT_TRUE(heldPaused);
    engine::AudioListener::setPause(false);
    RunFrames(23);
    EXPECT_TRUE(game->isPlaying());
    RunFrames(1);
    EXPECT_FALSE(game->isPlaying());
}

TEST_F(AudioSourceTest, ActivationAndClipChangesStopOrStart) {
    auto* s = Source(half, /*playOnAwake=*/true);
    EXPECT_TRUE(s->isPlaying());
    RunFrames(3);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Can not play a disabled audio source"));
    s->gameObject()->SetActive(true);  // plays on awake again, from the start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->clip = second;  // another clip: the old one stops with the next frame
    RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    RunFrames(40);
    EXPECT_TRUE(s->isPlaying());

    engine::Destroy(s->gameObject());
    RunFrames(1);
    EXPECT_EQ(System().activeVoices(), 0);
}

TEST_F(AudioSourceTest, WhenEveryVoiceIsBusyTheOldestOneShotMakesRoom) {
    auto* s = Source();
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) s->PlayOneShot(half);
    RunFrames(10);
    s->PlayOneShot(second);
    EXPECT_EQ(System().activeVoices(), AudioSystem::kMaxVoices);
    RunFrames(20);  // the first batch has ended; the late one-shot is still on
    EXPECT_EQ(s->oneShotsPlaying(), 1);

    // Main voices are never taken: with every slot looping, a new sound is dropped.
    std::vector<AudioSource*> loops;
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) {
        loops.push_back(Source(second));
        loops.back()->loop = true;
        loops.back()->Play();
    }
    auto* late = Source(half);
    late->Play();
    EXPECT_FALSE(late->isPlaying());
    for (auto* l : loops) EXPECT_TRUE(l->isPlaying());
    EXPECT_EQ(log.Count("voices are held by looping or main voices"), 1);
}
