#pragma once
// The player's record: one UserData kept in memory and stored as one JSON text under
// "UserDataKey" in the preference store. Every other part reads and writes player state here.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/data/GameSignal.h"
#include "game/data/SkinType.h"

class Profile : public engine::Component {
    ENGINE_COMPONENT(Profile)
public:
    // The record, in stored order; the initialisers are the first-run values.
    struct UserData {
        int Level = 1;
        int BattleLevel = 1;
        int CoinAmount = 0;
        int GemAmount = 0;
        int SizeLevel = 1;
        int TimeLevel = 1;
        int XpLevel = 1;
        bool musicOn = true;
        bool soundOn = true;
        bool vibrationOn = true;
        std::vector<SkinType> purchasedHoleSkins;
        SkinType currentSkin = SkinType::None;
        bool CanSpin = true;
        int NextRewardSkinIndex = 0;
        float RewardProgressPercent = 0;
        int testVibrate = 0;
        int numberGamesPlayed = 0;
        int numberLevelLost = 0;
        bool isSwipeTutorialComplete = false;
        bool isHoleUpgradeTutorialComplete = false;
        bool isTimerHoleUpgradeComplete = false;
        bool isSizeHoleUpgradeComplete = false;
        bool isXpHoleUpgradeComplete = false;
        bool isSkillTutorialComplete = false;
        bool isFirstTimeBuySkillTutorial = false;
        bool isUpgradeOutOfMoneyComplete = false;
        bool isAdditionBuffComplete = false;
        bool isFirstTimeClaimSkin = false;
        int prevLevelProgress = 1;
        bool loadedNewLevelStage = false;
        bool isRotateCameraOn = true;
        std::vector<int> collectedGemBoyIds;
        int OpenCount = 0;
        int LeaderPowerNumber = 0;
        bool UseFreeThreeBooster = false;
        bool IsTutorialSpinButtonClicked = false;
        bool IsRemoveAds = false;

        // The stored text: compact JSON, members in declaration order, skins as integers,
        // RewardProgressPercent always with a decimal point or exponent.
        std::string ToJson() const;
        // First-run values, overwritten by every member present in `text`; unknown members are
        // ignored and missing ones keep their first-run values. A member of the wrong type also
        // keeps its first-run value and is named in `warning`. Returns false (first-run values
        // throughout, `warning` saying why) when the text is not a JSON object.
        static bool FromJson(const std::string& text, UserData& out, std::string& warning);
    };

    static constexpr const char* saveKey = "UserDataKey";
    // A stored text that could not be read in full is copied under this key (or this key +
    // "_2", "_3"... when it is taken) before anything overwrites it, so no save loses it.
    static constexpr const char* corruptKey = "UserDataKey_unreadable";

    static Profile& Instance();
    static GameSignal OnCoinChanged;
    static GameSignal OnGemChanged;
    static GameSignal OnSoundChanged;

    UserData userData;
    bool requestSave = false;

    // ---- properties over the record
    int Level() const { return userData.Level; }
    void SetLevel(int v) { userData.Level = v; }
    int CoinAmount() const { return userData.CoinAmount; }
    void SetCoinAmount(int v);
    int GemAmount() const { return userData.GemAmount; }
    void SetGemAmount(int v);
    int SizeLevel() const { return userData.SizeLevel; }
    void SetSizeLevel(int v) { userData.SizeLevel = v; }
    int TimeLevel() const { return userData.TimeLevel; }
    void SetTimeLevel(int v) { userData.TimeLevel = v; }
    int XpLevel() const { return userData.XpLevel; }
    void SetXpLevel(int v) { userData.XpLevel = v; }
    bool MusicOn() const { return userData.musicOn; }
    void SetMusicOn(bool v) { userData.musicOn = v; }
    bool SoundOn() const { return userData.soundOn; }
    // Always raises OnSoundChanged, even when unchanged.
    void SetSoundOn(bool v);
    bool VibrateOn() const { return userData.vibrationOn; }
    void SetVibrateOn(bool v) { userData.vibrationOn = v; }
    SkinType CurrentSkin() const { return userData.currentSkin; }
    bool CanSpin() const { return userData.CanSpin; }
    void SetCanSpin(bool v) { userData.CanSpin = v; }
    int NextSkinRewardIndex() const { return userData.NextRewardSkinIndex; }
    void SetNextSkinRewardIndex(int v) { userData.NextRewardSkinIndex = v; }
    float RewardProgressPercent() const { return userData.RewardProgressPercent; }
    void SetRewardProgressPercent(float v) { userData.RewardProgressPercent = v; }
    int TestVibrate() const { return userData.testVibrate; }
    void SetTestVibrate(int v) { userData.testVibrate = v; }
    int NumberGamesPlayed() const { return userData.numberGamesPlayed; }
    void SetNumberGamesPlayed(int v) { userData.numberGamesPlayed = v; }
    int NumberLevelLost() const { return userData.numberLevelLost; }
    void SetNumberLevelLost(int v) { userData.numberLevelLost = v; }
    int PrevLevelProgress() const { return userData.prevLevelProgress; }
    void SetPrevLevelProgress(int v) { userData.prevLevelProgress = v; }
    bool LoadedNewLevelStage() const { return userData.loadedNewLevelStage; }
    void SetLoadedNewLevelStage(bool v) { userData.loadedNewLevelStage = v; }
    bool IsRotateCameraOn() const { return userData.isRotateCameraOn; }
    void SetIsRotateCameraOn(bool v) { userData.isRotateCameraOn = v; }
    int LeaderPowerNumber() const { return userData.LeaderPowerNumber; }
    void SetLeaderPowerNumber(int v) { userData.LeaderPowerNumber = v; }
    bool UseFreeThreeBooster() const { return userData.UseFreeThreeBooster; }
    void SetUseFreeThreeBooster(bool v) { userData.UseFreeThreeBooster = v; }
    bool IsTutorialSpinButtonClicked() const { return userData.IsTutorialSpinButtonClicked; }
    void SetIsTutorialSpinButtonClicked(bool v) { userData.IsTutorialSpinButtonClicked = v; }
    bool IsRemoveAds() const { return userData.IsRemoveAds; }
    void SetIsRemoveAds(bool v) { userData.IsRemoveAds = v; }
    int OpenCount() const { return userData.OpenCount; }
    void SetOpenCount(int v) { userData.OpenCount = v; }
    bool IsSwipeTutorialComplete() const { return userData.isSwipeTutorialComplete; }
    void SetIsSwipeTutorialComplete(bool v) { userData.isSwipeTutorialComplete = v; }
    bool IsHoleUpgradeTutorialComplete() const { return userData.isHoleUpgradeTutorialComplete; }
    void SetIsHoleUpgradeTutorialComplete(bool v) { userData.isHoleUpgradeTutorialComplete = v; }
    bool IsTimerUpgradeTutorialComplete() const { return userData.isTimerHoleUpgradeComplete; }
    void SetIsTimerUpgradeTutorialComplete(bool v) { userData.isTimerHoleUpgradeComplete = v; }
    bool IsSizeUpgradeTutorialComplete() const { return userData.isSizeHoleUpgradeComplete; }
    void SetIsSizeUpgradeTutorialComplete(bool v) { userData.isSizeHoleUpgradeComplete = v; }
    bool IsXpUpgradeTutorialComplete() const { return userData.isXpHoleUpgradeComplete; }
    void SetIsXpUpgradeTutorialComplete(bool v) { userData.isXpHoleUpgradeComplete = v; }
    bool IsSkillTutorialComplete() const { return userData.isSkillTutorialComplete; }
    void SetIsSkillTutorialComplete(bool v) { userData.isSkillTutorialComplete = v; }
    bool IsFirstTimeBuySkillTutorialComplete() const { return userData.isFirstTimeBuySkillTutorial; }
    void SetIsFirstTimeBuySkillTutorialComplete(bool v) { userData.isFirstTimeBuySkillTutorial = v; }
    bool IsUpgradeOutOfMoneyComplete() const { return userData.isUpgradeOutOfMoneyComplete; }
    void SetIsUpgradeOutOfMoneyComplete(bool v) { userData.isUpgradeOutOfMoneyComplete = v; }
    bool IsAdditionBuffComplete() const { return userData.isAdditionBuffComplete; }
    void SetIsAdditionBuffComplete(bool v) { userData.isAdditionBuffComplete = v; }
    bool ClaimedFreeSkin() const { return userData.isFirstTimeClaimSkin; }
    void SetClaimedFreeSkin(bool v) { userData.isFirstTimeClaimSkin = v; }
    // The live list; callers append to it.
    std::vector<int>& CollectedGemBoyIds() { return userData.collectedGemBoyIds; }

    void AddHoleSkin(SkinType type);
    void SetCurrentSkin(SkinType type) { userData.currentSkin = type; }
    bool IsOwnerSkin(SkinType type) const;
    void UpdatePrevLevelProgress() { userData.prevLevelProgress = userData.Level; }
    // A write at the next frame; several requests in one frame give one write.
    void RequestSave() { requestSave = true; }
    // Writes the record now and flushes the store to disk.
    void SaveData();
    // Reads the record (first-run values without a stored text); writes nothing. Runs once,
    // when the profile is created.
    void Load();
    // Writes of the record in the current world.
    static int SaveCount();

    void Awake() override;
    // Runs a requested save.
    void Update() override;
    // Saves: the profile is disabled when the game quits (the world goes).
    void OnDisable() override;
    // Both save, whatever the flag; focus is the desktop's stand-in for the background.
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    // Saves before the world starts going, so the record never depends on a clean teardown.
    void OnApplicationQuit() override;
};
