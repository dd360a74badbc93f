// The audio manager on the headless backend: caps, the two switches, the music channel, sound
// banks, and the round's sounds in the real scene.
#include "audio/AudioManager.h"
#include "audio/SoundBus.h"
#include "audio/SoundButton.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "meta/Popups/UIRevivePopup.h"
#include "game_hole/HoleFixture.h"

using engine::AudioClip;
using engine::AudioSource;

namespace {

// The check is an EXPECT because a function that returns a value cannot use ASSERT. A missing clip
// is reported by name and the null pointer is still handed back.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto clip = engine::Resources::Load<AudioClip>("Sounds/" + name);
    EXPECT_TRUE(clip) << name;
    return clip;
}

class AudioManagerTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    // A manager with its two channels, as the scene has it.
    AudioManager* Make() {
        engine::GameObject* root = Create("Audio");
        // The root stays inactive while it is put together, so the manager wakes only at
        // SetActive(true) below, when its sources, clips and lists are in place. Activating it
        // earlier would start it with empty fields, and the tests expect music to start with the
        // manager.
        root->SetActive(false);
        music = Create("Music", root->transform())->AddComponent<AudioSource>();
        sfx = Create("Sfx", root->transform())->AddComponent<AudioSource>();
        // Neither source may start by itself on activation; what sounds in these tests has to come
        // from the manager.
        music->playOnAwake = sfx->playOnAwake = false;
        auto* m = root->AddComponent<AudioManager>();
        m->musicSource = engine::Ref<AudioSource>(music);
        m->sfxSource = engine::Ref<AudioSource>(sfx);
        m->musicClip = Clip("music_menu");
        m->battleMusicClip = Clip("music_battle");
        m->deathSfx = {Clip("death")};
        m->popSfx = {Clip("pop"), Clip("swallow")};
        m->reviveSfx = Clip("fanfare");
        m->timerBoosterSfx = Clip("booster");
        root->SetActive(true);
        RunFrames(1);
        return m;
    }
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
};

TEST_F(AudioManagerTest, ACappedSoundPlaysThreeCopiesAtOnceAndCountsEachForItsLengthInRealTime) {
    AudioManager* audio = Make();
    ASSERT_EQ(AudioManager::Instance(), audio);
    // Four requests in one frame against a cap of three: the manager's count and the channel's
    // both stop at 3.
    for (int i = 0; i < 4; ++i) audio->PlayDeathSfx();
    EXPECT_EQ(audio->Playing("deathSfx"), 3);
    EXPECT_EQ(sfx->oneShotsPlaying(), 3) << "the fourth death is silent";

    // A paused game still lets the copies run out.
    engine::Time::setTimeScale(0);
    // With the time scale at 0 only real time moves on, so the count can drop to 0 only if it is
    // kept in real time. The extra 0.1 s covers the frame steps.
    RunFor(audio->deathSfx[0]->length() + 0.1);
    EXPECT_EQ(audio->Playing("deathSfx"), 0);
    audio->PlayDeathSfx();
    EXPECT_EQ(audio->Playing("deathSfx"), 1) << "a death after the first clip ended plays again";
    EXPECT_EQ(audio->Playing("shootArrow"), 0) << "each cap counts alone";
    // An empty clip list must neither start a sound nor be counted under its name.
    audio->PlaySfx("empty", {});
    EXPECT_EQ(audio->Playing("empty"), 0);
    engine::Time::setTimeScale(1);
}

TEST_F(AudioManagerTest, WithTheSoundSwitchOffTheEffectsAreMutedAndTheReviveAndBoosterSoundsNeverStart) {
    // Set before Make, so the manager has to read the switch as it starts and not only hear it
    // change.
    Profile::Instance().SetSoundOn(false);
    AudioManager* audio = Make();
    EXPECT_TRUE(sfx->mute);
    audio->PlayReviveSfx();
    audio->PlayTimerBoosterSfx();
    // Two ways of being silent are told apart here: the revive and booster sounds are not started
    // at all, so the count stays 0, while the pop below does start on the muted channel and counts
    // 1.
    EXPECT_EQ(sfx->oneShotsPlaying(), 0);
    audio->PlayPopSfx();
    EXPECT_EQ(sfx->oneShotsPlaying(), 1) << "played on the muted channel";

    Profile::Instance().SetSoundOn(true);
    EXPECT_FALSE(sfx->mute) << "the switch is heard at once";
    audio->PlayReviveSfx();
    // The muted pop is still running, as no time has passed, so the revive sound makes it 2.
    EXPECT_EQ(sfx->oneShotsPlaying(), 2);
}

TEST_F(AudioManagerTest, MusicStartsWithTheManagerAndAPausedTrackResumesWhereItStopped) {
    AudioManager* audio = Make();
    EXPECT_TRUE(audio->isPlayingMusic);
    EXPECT_EQ(music->clip, audio->musicClip);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.3f);

    audio->PlayMusicBattle();
    EXPECT_EQ(music->clip, audio->battleMusicClip);
    RunFor(1.0);
    audio->PauseMusic();
    // Long enough for the fade to reach 0 and for the pause that follows it; checked sooner, the
    // volume could still be on its way down.
    RunFor(0.6);
    EXPECT_TRUE(music->isPaused());
    EXPECT_FLOAT_EQ(music->volume, 0);
    const float at = music->time();
    // The track played for 1 s before the pause, less a little for frame steps. This also makes
    // the resume check below meaningful, as a position near 0 would look like a restart.
    EXPECT_GT(at, 0.9f);

    audio->UnPauseMusic();
    RunFor(0.6);
    EXPECT_FALSE(music->isPaused());
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_EQ(music->clip, audio->battleMusicClip) << "the battle track goes on";
    // A track that restarted would stand at about 0.6 s, well under the 1.4 s or more asked for
    // here, so only one that resumed can pass.
    EXPECT_GT(music->time(), at + 0.5f);

    audio->StopMusic();
    RunFor(0.6);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, WithTheMusicSwitchOffNoTrackStarts) {
    // The switch is off before the manager exists, so both the menu track at start and the battle
    // track asked for next must be refused.
    Profile::Instance().SetMusicOn(false);
    AudioManager* audio = Make();
    audio->PlayMusicBattle();
    EXPECT_FALSE(audio->isPlayingMusic);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioManagerTest, SoundBanksPlayOneClipAndAMissingOrWrongBankPlaysNothing) {
    AudioManager* audio = Make();
    audio->Win();
    EXPECT_EQ(sfx->oneShotsPlaying(), 1) << "the \"Win Sound\" bank";
    // Cleared so that the check for an empty log covers the missing bank alone and not the set-up.
    log.Clear();
    audio->PlayBus("No Such Bank");
    EXPECT_EQ(sfx->oneShotsPlaying(), 1);
    EXPECT_TRUE(log.entries().empty()) << "a missing bank is no error";
    audio->PlayBus("pop");  // a clip, not a bank
    // A path that leads out of the sounds to a file of another kind. The count stays at the 1 left
    // by Win, so neither wrong name started anything.
    audio->PlayBus("../Scenes/Gameplay");
    EXPECT_EQ(sfx->oneShotsPlaying(), 1);
    auto bank = engine::Resources::Load<SoundBus>("Sounds/Win Sound");
    ASSERT_TRUE(bank);
    EXPECT_TRUE(bank->useOneSound());
}

TEST_F(AudioManagerTest, ASoundButtonClicksOnEveryTapAndSaysSoWithoutAButton) {
    AudioManager* audio = Make();
    audio->buttonClickSfx = Clip("click");
    engine::GameObject* canvas = engine::CreateUIObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* go = engine::CreateUIObject("Button", canvas->transform());
    static_cast<engine::RectTransform*>(go->transform())->setSizeDelta({200, 200});
    go->AddComponent<engine::Image>();
    go->AddComponent<engine::Button>();
    go->AddComponent<SoundButton>();
    RunFrames(1);
    Tap(go);
    Tap(go);
    // Reaches 2 only if each tap starts its own copy while the first is still sounding.
    EXPECT_EQ(sfx->oneShotsPlaying(), 2);

    // No frame runs before the log is read, so the error has to be raised while the component is
    // being added.
    Create("Plain")->AddComponent<SoundButton>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "The button sound does not contain a button component"));
}

// The round's sounds, from the scene's own manager, as the backend hears them.
class RoundSoundsTest : public hole_testing::HoleRoundTest {
protected:
    // Runs a frame before looking, so that a sound just asked for has reached the backend. Each
    // call therefore moves the round on by one frame. Voices with an id of 0 are passed over.
    bool Sounding(const AudioClipRef& clip) {
        RunFrames(1);
        const auto& backend = static_cast<const engine::HeadlessAudioBackend&>(world->System<engine::AudioSystem>().backend());
        for (const auto& v : backend.voices())
            if (v.id && v.clip == clip) return true;
        return false;
    }
    // Tries the clips one after another at a frame each, so a match late in the list is seen a few
    // frames after the request.
    bool AnySounding(const AudioClipList& clips) {
        for (const auto& c : clips)
            if (Sounding(c)) return true;
        return false;
    }
};

TEST_F(RoundSoundsTest, SwallowingGrowingTheReviveOfferAndTheEndOfTheRoundEachPlayTheirSound) {
    AudioManager* audio = AudioManager::Instance();
    ASSERT_TRUE(audio && audio->sfxSource && audio->musicSource);
    EXPECT_TRUE(Sounding(audio->musicClip)) << "the home track";
    ClearLevel();
    DataManager::Instance()->nextLevelInGameXps = {1000};  // no growth but the one asked for
    // Kept uncollected until the end, because swallowing the last unit is what finishes the round.
    Unit* last = AddUnit("Ninja", HolePos() + engine::Vector3(-20, 0, 20));
    StartRound();
    HoldStick({1, 0});  // the clock runs from the first move
    ReleaseStick();

    hole()->Collect(AddUnit("Ninja", HolePos() + engine::Vector3(20, 0, 20)));
    EXPECT_TRUE(AnySounding(audio->popSfx));
    hole()->HoleUpLevelSize();
    EXPECT_TRUE(Sounding(audio->levelUpSfx));
    // Shows that the closing sound is not already playing, without which the check after the last
    // unit would prove nothing.
    EXPECT_FALSE(Sounding(audio->timeOutSfx));

    // Leaves about three frames on the clock, so the revive offer comes up well within the 120
    // frames allowed.
    hole()->currentTime = 0.05f;
    ASSERT_TRUE(RunUntil([&] { return UIRevivePopup::isShowing; }, 120));
    EXPECT_TRUE(Sounding(audio->revivePopupSfx)) << "the offer's sound, through the popups' hook";
    UIRevivePopup::Dismiss();

    hole()->Collect(last);
    EXPECT_TRUE(Sounding(audio->timeOutSfx)) << "every round ends with it";
    ASSERT_TRUE(RunUntil([&] { return InState(GameState::BetwenningHoleAndBattle); }, 600));
    RunFor(0.6);
    EXPECT_FALSE(audio->musicSource->isPlaying()) << "the hand-over to the battle stops the music";
}

}  // namespace
