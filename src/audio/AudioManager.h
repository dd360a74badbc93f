#pragma once
// The game's one audio manager: background music on one channel, every sound effect as a
// one-shot on another. The player's music and sound switches live in the profile. Busy sounds
// (deaths, arrows, blows) are capped to a few overlapping copies each.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

using AudioClipRef = std::shared_ptr<engine::AudioClip>;
using AudioClipList = std::vector<AudioClipRef>;

class AudioManager : public engine::Component {
    ENGINE_COMPONENT(AudioManager)
public:
    // The first manager created; null once it is destroyed.
    static AudioManager* Instance();

    bool isPlayingMusic = false;  // a track was started once; never cleared
    float maxVolumeMusic = 0.3f;
    int sfxLimitForEachStuff = 3;  // copies of one capped sound at once
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> sfxSource;
    AudioClipRef musicClip, battleMusicClip;
    AudioClipRef timeOutSfx, timerBoosterSfx, magnetBoosterSfx, speedBoosterSfx, separateSfx, revivePopupSfx,
        reviveSfx, buttonClickSfx, levelUpSfx, eggPrizeSfx, thunderStrikeSfx, gameAwardSfx, rewardPopupSfx,
        winGameSfx, gameLoseSfx, callReinforcementsSfx;
    AudioClipList earnMoneySfx, deathSfx, hitSfx, freezeSfx, meteorImpactSfx, popSfx, itemPurchaseSfx, shootBowSfx,
        meleeAttackSfx, gunAttackSfx;

    // Music. The fades run on real time, 0.5 s each.
    void PlayMusic();
    void PlayMusicBattle();
    void PauseMusic();
    void UnPauseMusic();
    void StopMusic();

    void PlayDeathSfx();
    void PlayShootArrowSfx();
    void PlayMeleeAttackSfx();
    void PlayGunAttackSfx();
    void PlayPopSfx();
    void PlayHitImpactSfx();
    void PlayFreezeSfx();
    void PlayMeteorImpactSfx();
    void PlayEarnCoinSfx();
    void PlayItemPurchaseSfx();
    void PlayCallReinforcementsSfx();
    void PlaySeparateSfx();
    void PlayRevivePopupSfx();
    void PlayReviveSfx();
    void PlayTimerBoosterSfx();
    void PlayMagnetBoosterSfx();
    void PlaySpeedBoosterSfx();
    void PlayLevelUpSfx();
    void PlayTimeOutSfx();
    void PlayButtonClickSfx();
    void PlayEggPrizeSfx();
    void PlayThunderStrikeSfx();
    void PlayGameAwardSfx();
    void PlayRewardSfx();
    void PlayWinGameSfx();
    void PlayLoseGameSfx();

    // One clip of the bank "Sounds/<soundName>" at the bank's volume; nothing when there is
    // no such bank.
    void PlayBus(const std::string& soundName);
    void Win() { PlayBus("Win Sound"); }

    // A random clip of `clips` unless `name` already has sfxLimitForEachStuff copies playing;
    // each copy counts until its clip has run out in real time.
    void PlaySfx(const std::string& name, const AudioClipList& clips);
    int Playing(const std::string& name) const;

    static void Reflect(engine::TypeBuilder<AudioManager>& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void PlayOne(const AudioClipRef& clip, float volume = 1);
    void PlayRandom(const AudioClipList& clips);
    // Started only with the sound switch on (a muted channel would still count them).
    void PlayIfSoundOn(const AudioClipRef& clip);
    void StartTrack(const AudioClipRef& clip);
    void FadeMusic(float to, bool pauseAfter, bool stopAfter);
    void ApplySoundSwitch();

    std::unordered_map<std::string, int> _sfxDictionary;
    int soundToken_ = 0;
};
