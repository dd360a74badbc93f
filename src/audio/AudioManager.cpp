/*
 * Plays music and sound effects through two sources set in content: a music source that holds one
 * looping track, and an effects source that takes one-shots. Awake claims the shared instance and
 * follows the profile's sound switch, then Start begins the normal track. Music calls end in
 * StartTrack or FadeMusic, and both kill the fade in progress first, so the latest call wins.
 * Effect calls all end in PlayOne, some by way of a random pick, a check of the sound switch or a
 * count of copies kept per name.
 */
#include "audio/AudioManager.h"

#include <random>

#include "audio/SoundBus.h"
#include "engine/audio/AudioFade.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "game/data/Profile.h"

ENGINE_REGISTER_TYPE(AudioManager)
ENGINE_REGISTER_TYPE(SoundBus)

namespace {
// Holds the shared reference in a function-local static, so it exists from the first call on. That
// same call registers the reset, once, through the initialiser of `registered`.
engine::Ref<AudioManager>& InstanceRef() {
    static engine::Ref<AudioManager> instance;
    static const bool registered = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return true;
    }();
    (void)registered;
    return instance;
}

// Its own generator: which pop plays must not move the game's own draws.
std::minstd_rand& Rng() {
    // The fixed seed makes the picks repeat from run to run as long as the calls come in the same
    // order.
    static std::minstd_rand rng(0x50F7);
    return rng;
}

// One of a non-empty list, uniformly.
const AudioClipRef& Pick(const AudioClipList& clips) {
    // Both bounds are inclusive: three clips give 0 to 2. With an empty list size() - 1 would wrap
    // to the largest size_t, so callers test for empty first.
    return clips[std::uniform_int_distribution<size_t>(0, clips.size() - 1)(Rng())];
}

constexpr float kMusicFade = 0.5f;  // seconds, real time
}  // namespace

AudioManager* AudioManager::Instance() {
    return InstanceRef().get();
}

// The strings are the names content knows these members by, so renaming a member here must leave
// its string alone.
void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
    t.Field("maxVolumeMusic", &AudioManager::maxVolumeMusic)
        .Field("sfxLimitForEachStuff", &AudioManager::sfxLimitForEachStuff)
        .Field("musicSource", &AudioManager::musicSource)
        .Field("sfxSource", &AudioManager::sfxSource)
        .Field("musicClip", &AudioManager::musicClip)
        .Field("battleMusicClip", &AudioManager::battleMusicClip)
        .Field("timeOutSfx", &AudioManager::timeOutSfx)
        .Field("timerBoosterSfx", &AudioManager::timerBoosterSfx)
        .Field("magnetBoosterSfx", &AudioManager::magnetBoosterSfx)
        .Field("speedBoosterSfx", &AudioManager::speedBoosterSfx)
        .Field("separateSfx", &AudioManager::separateSfx)
        .Field("revivePopupSfx", &AudioManager::revivePopupSfx)
        .Field("reviveSfx", &AudioManager::reviveSfx)
        .Field("buttonClickSfx", &AudioManager::buttonClickSfx)
        .Field("levelUpSfx", &AudioManager::levelUpSfx)
        .Field("eggPrizeSfx", &AudioManager::eggPrizeSfx)
        .Field("thunderStrikeSfx", &AudioManager::thunderStrikeSfx)
        .Field("gameAwardSfx", &AudioManager::gameAwardSfx)
        .Field("rewardPopupSfx", &AudioManager::rewardPopupSfx)
        .Field("winGameSfx", &AudioManager::winGameSfx)
        .Field("gameLoseSfx", &AudioManager::gameLoseSfx)
        .Field("callReinforcementsSfx", &AudioManager::callReinforcementsSfx)
        .Field("earnMoneySfx", &AudioManager::earnMoneySfx)
        .Field("deathSfx", &AudioManager::deathSfx)
        .Field("hitSfx", &AudioManager::hitSfx)
        .Field("freezeSfx", &AudioManager::freezeSfx)
        .Field("meteorImpactSfx", &AudioManager::meteorImpactSfx)
        .Field("popSfx", &AudioManager::popSfx)
        .Field("itemPurchaseSfx", &AudioManager::itemPurchaseSfx)
        .Field("shootBowSfx", &AudioManager::shootBowSfx)
        .Field("meleeAttackSfx", &AudioManager::meleeAttackSfx)
        .Field("gunAttackSfx", &AudioManager::gunAttackSfx)
        .Method("PlayMusic", &AudioManager::PlayMusic)
        .Method("PlayPopSfx", &AudioManager::PlayPopSfx)
        .Method("PlayButtonClickSfx", &AudioManager::PlayButtonClickSfx)
        .Method("PlayGunAttackSfx", &AudioManager::PlayGunAttackSfx)
        .Method("PlayHitImpactSfx", &AudioManager::PlayHitImpactSfx)
        .Method("PlayEarnCoinSfx", &AudioManager::PlayEarnCoinSfx)
        .Method("PlaySeparateSfx", &AudioManager::PlaySeparateSfx);
}

void AudioManager::Awake() {
    // A later manager leaves the first in place, yet still subscribes below and starts its own
    // music.
    if (!InstanceRef()) InstanceRef() = engine::Ref<AudioManager>(this);
    // The event reports changes only, so the current setting has to be applied once by hand.
    ApplySoundSwitch();
    // The callback holds a bare `this`; OnDestroy has to remove it with this token before the
    // object goes away.
    soundToken_ = Profile::OnSoundChanged.Add([this] { ApplySoundSwitch(); });
}

void AudioManager::Start() {
    PlayMusic();
}

void AudioManager::OnDestroy() {
    Profile::OnSoundChanged.Remove(soundToken_);
    // Only the registered manager clears the reference, so destroying a second one leaves
    // Instance() intact. No surviving manager is promoted; Instance() stays null until another
    // Awake.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void AudioManager::ApplySoundSwitch() {
    // Muting covers the effects source alone. The music switch is read in StartTrack, when a track
    // is about to begin.
    if (engine::AudioSource* sfx = sfxSource.get()) sfx->mute = !Profile::Instance().SoundOn();
}

// ---------------------------------------------------------------------------- music
void AudioManager::StartTrack(const AudioClipRef& clip) {
    engine::AudioSource* music = musicSource.get();
    // Leaves before anything is touched, so a track already playing carries on when the new one is
    // unset or music is off.
    if (!clip || !music || !Profile::Instance().MusicOn()) return;
    // Without this, a fade left from PauseMusic or StopMusic would go on lowering the volume and
    // then pause or stop the new track.
    engine::Tweens::Kill(music);
    music->clip = clip;
    music->loop = true;
    // An earlier fade may have left the source at 0.
    music->volume = maxVolumeMusic;
    music->Play();
    isPlayingMusic = true;
}

void AudioManager::PlayMusic() {
    StartTrack(musicClip);
}

void AudioManager::PlayMusicBattle() {
    StartTrack(battleMusicClip);
}

void AudioManager::FadeMusic(float to, bool pauseAfter, bool stopAfter) {
    engine::AudioSource* music = musicSource.get();
    if (!music) return;
    engine::Tweens::Kill(music);
    engine::Ref<engine::AudioSource> ref(music);
    // SetUpdate(true) runs the fade on real time, so it finishes even while game time stands
    // still. The callback tests its reference because the source may be gone by then.
    engine::DOFade(music, to, kMusicFade).SetUpdate(true).OnComplete([ref, pauseAfter, stopAfter] {
        if (!ref) return;
        if (pauseAfter) ref->Pause();
        if (stopAfter) ref->Stop();
    });
}

void AudioManager::PauseMusic() {
    FadeMusic(0, true, false);
}

void AudioManager::StopMusic() {
    FadeMusic(0, false, true);
}

// Resumes the source before raising the volume, so the rise is heard. FadeMusic also kills a pause
// fade still under way, which would otherwise pause the music again at its end.
void AudioManager::UnPauseMusic() {
    engine::AudioSource* music = musicSource.get();
    if (!music) return;
    music->UnPause();
    FadeMusic(maxVolumeMusic, false, false);
}

// ---------------------------------------------------------------------------- effects
void AudioManager::PlayOne(const AudioClipRef& clip, float volume) {
    // Clips left unset in content end here in silence, which is why the one-line Play methods
    // below need no checks.
    engine::AudioSource* sfx = sfxSource.get();
    if (clip && sfx) sfx->PlayOneShot(clip, volume);
}

void AudioManager::PlayRandom(const AudioClipList& clips) {
    if (clips.empty()) return;
    PlayOne(Pick(clips));
}

void AudioManager::PlayIfSoundOn(const AudioClipRef& clip) {
    if (clip && Profile::Instance().SoundOn()) PlayOne(clip);
}

void AudioManager::PlaySfx(const std::string& name, const AudioClipList& clips) {
    if (clips.empty()) return;
    // The first use of a name creates its entry with a count of 0.
    int& playing = _sfxDictionary[name];
    // With the limit at 3, calls finding 0, 1 or 2 play; a fourth finds 3 and is dropped until a
    // copy runs out.
    if (playing >= sfxLimitForEachStuff) return;
    const AudioClipRef& clip = Pick(clips);
    PlayOne(clip);
    ++playing;
    engine::Ref<AudioManager> self(this);
    // Gives the place back after the clip's length, or a delay of 0 for a null clip. The call
    // keeps its own copy of the name and a reference to the manager, and does nothing if the
    // manager has been destroyed.
    engine::Tweens::DelayedCall(
        clip ? clip->length() : 0,
        [self, name] {
            if (AudioManager* m = self.get()) --m->_sfxDictionary[name];
        },
        true);
}

// Looks up with find because operator[] would add an entry, which a const method cannot do.
int AudioManager::Playing(const std::string& name) const {
    auto it = _sfxDictionary.find(name);
    return it == _sfxDictionary.end() ? 0 : it->second;
}

// These strings are the keys of the count and share one map with the names PlayRandomAudio passes
// in, so an equal name there shares the cap.
void AudioManager::PlayDeathSfx() { PlaySfx("deathSfx", deathSfx); }
void AudioManager::PlayShootArrowSfx() { PlaySfx("shootArrow", shootBowSfx); }
void AudioManager::PlayMeleeAttackSfx() { PlaySfx("meleeAttack", meleeAttackSfx); }
void AudioManager::PlayGunAttackSfx() { PlaySfx("shootBullet", gunAttackSfx); }
// Effects from here on bypass the count: they overlap without a cap, and Playing() knows nothing
// of them.
void AudioManager::PlayPopSfx() { PlayRandom(popSfx); }
void AudioManager::PlayHitImpactSfx() { PlayRandom(hitSfx); }
void AudioManager::PlayFreezeSfx() { PlayRandom(freezeSfx); }
void AudioManager::PlayMeteorImpactSfx() { PlayRandom(meteorImpactSfx); }
void AudioManager::PlayEarnCoinSfx() { PlayRandom(earnMoneySfx); }
void AudioManager::PlayItemPurchaseSfx() { PlayRandom(itemPurchaseSfx); }
void AudioManager::PlayCallReinforcementsSfx() { PlayOne(callReinforcementsSfx); }
void AudioManager::PlaySeparateSfx() { PlayOne(separateSfx); }
void AudioManager::PlayRevivePopupSfx() { PlayOne(revivePopupSfx); }
void AudioManager::PlayReviveSfx() { PlayIfSoundOn(reviveSfx); }
void AudioManager::PlayTimerBoosterSfx() { PlayIfSoundOn(timerBoosterSfx); }
void AudioManager::PlayMagnetBoosterSfx() { PlayIfSoundOn(magnetBoosterSfx); }
void AudioManager::PlaySpeedBoosterSfx() { PlayIfSoundOn(speedBoosterSfx); }
void AudioManager::PlayLevelUpSfx() { PlayOne(levelUpSfx); }
void AudioManager::PlayTimeOutSfx() { PlayOne(timeOutSfx); }
void AudioManager::PlayButtonClickSfx() { PlayOne(buttonClickSfx); }
void AudioManager::PlayEggPrizeSfx() { PlayOne(eggPrizeSfx); }
void AudioManager::PlayThunderStrikeSfx() { PlayOne(thunderStrikeSfx); }
void AudioManager::PlayGameAwardSfx() { PlayOne(gameAwardSfx); }
void AudioManager::PlayRewardSfx() { PlayOne(rewardPopupSfx); }
void AudioManager::PlayWinGameSfx() { PlayOne(winGameSfx); }
void AudioManager::PlayLoseGameSfx() { PlayOne(gameLoseSfx); }

void AudioManager::PlayBus(const std::string& soundName) {
    std::shared_ptr<SoundBus> bus;
    try {
        bus = engine::Resources::Load<SoundBus>("Sounds/" + soundName);
    } catch (const std::exception& e) {
        // A bank that is not a bank (or does not parse) plays nothing, as a missing one does.
        engine::Debug::LogWarning("Sound bank \"" + soundName + "\": " + e.what());
    }
    // A missing bank and one that failed to load both arrive here as null.
    if (!bus) return;
    if (bus->usingRandom) {
        // A random bank with no clips stays silent; it does not fall back to mainClip.
        if (!bus->clips.empty()) PlayOne(Pick(bus->clips), bus->volume);
    } else {
        PlayOne(bus->mainClip, bus->volume);
    }
}
