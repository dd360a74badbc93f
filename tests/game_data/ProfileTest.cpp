/*
 * Checks the life of the player's record: first-run values, saving, loading, repair of bad text,
 * change events and the rule of one profile per run. Setters change userData in memory, and a save
 * writes it as JSON into PlayerPrefs under Profile::saveKey, which ends up in prefs.json. The
 * record is read when the profile comes up, so tests that plant stored text do it before their
 * first call to Profile::Instance(). A relaunch is played by replacing the world while the data
 * directory stays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestWorld.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/data/PlayerPrefsNative.h"
#include "game/data/Profile.h"

using engine::LogLevel;
using engine::PlayerPrefs;

namespace {

// The exact text a brand-new record is stored as.
const char* const kFreshRecord =
    R"({"Level":1,"BattleLevel":1,"CoinAmount":0,"GemAmount":0,"SizeLevel":1,"TimeLevel":1,"XpLevel":1,)"
    R"("musicOn":true,"soundOn":true,"vibrationOn":true,"purchasedHoleSkins":[],"currentSkin":0,"CanSpin":true,)"
    R"("NextRewardSkinIndex":0,"RewardProgressPercent":0.0,"testVibrate":0,"numberGamesPlayed":0,)"
    R"("numberLevelLost":0,"isSwipeTutorialComplete":false,"isHoleUpgradeTutorialComplete":false,)"
    R"("isTimerHoleUpgradeComplete":false,"isSizeHoleUpgradeComplete":false,"isXpHoleUpgradeComplete":false,)"
    R"("isSkillTutorialComplete":false,"isFirstTimeBuySkillTutorial":false,"isUpgradeOutOfMoneyComplete":false,)"
    R"("isAdditionBuffComplete":false,"isFirstTimeClaimSkin":false,"prevLevelProgress":1,)"
    R"("loadedNewLevelStage":false,"isRotateCameraOn":true,"collectedGemBoyIds":[],"OpenCount":0,)"
    R"("LeaderPowerNumber":0,"UseFreeThreeBooster":false,"IsTutorialSpinButtonClicked":false,"IsRemoveAds":false})";

class ProfileTest : public testing_support::WorldTest {
protected:
    // Quits (the world goes, as the game closing does) and launches again on the same data dir.
    void Relaunch() {
        // The old world must be gone before the new one is built, because its profile saves on the
        // way out. Assigning the new world directly would construct it while the old one was still
        // alive.
        world.reset();
        world = std::make_unique<engine::World>();
    }
    // Looks at the disk and not at PlayerPrefs, which tells a value that was flushed from one that
    // is merely set.
    bool RecordFileExists() const { return std::filesystem::exists(dataDir / "prefs.json"); }
    // The fallback text tells a missing key from a stored empty string.
    static std::string Stored() { return PlayerPrefs::GetString(Profile::saveKey, "<absent>"); }
};

TEST_F(ProfileTest, FirstRunHasFirstRunValuesAndWritesNothingUntilASaveTrigger) {
    Profile& p = Profile::Instance();
    EXPECT_EQ(p.name(), "Profile");
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.SizeLevel(), 1);
    EXPECT_EQ(p.TimeLevel(), 1);
    EXPECT_EQ(p.XpLevel(), 1);
    EXPECT_TRUE(p.MusicOn());
    EXPECT_TRUE(p.SoundOn());
    EXPECT_TRUE(p.VibrateOn());
    EXPECT_TRUE(p.CanSpin());
    EXPECT_TRUE(p.IsRotateCameraOn());
    EXPECT_EQ(p.PrevLevelProgress(), 1);
    EXPECT_EQ(p.CoinAmount(), 0);
    EXPECT_EQ(p.CurrentSkin(), SkinType::None);
    EXPECT_TRUE(p.CollectedGemBoyIds().empty());
    // Comparing the whole text also covers members not checked above, and fixes their order and
    // number format.
    EXPECT_EQ(p.userData.ToJson(), kFreshRecord);  // every member at its first-run value

    // Passing frames must not cause a save on their own; the file first appears with the explicit
    // save below.
    RunFrames(5);
    EXPECT_EQ(Profile::SaveCount(), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(Profile::saveKey));
    EXPECT_FALSE(RecordFileExists());

    p.SaveData();
    EXPECT_EQ(Stored(), kFreshRecord);
    EXPECT_TRUE(RecordFileExists());  // flushed at once, not at shutdown
}

TEST_F(ProfileTest, StoredTextLoadsMemberByMember) {
    struct Case {
        const char* name;
        const char* text;
        std::function<void(const Profile&)> check;
    };
    const Case cases[] = {
        {"member missing keeps its first-run value",
         R"({"Level":7,"CoinAmount":120,"IsTutorialSpinButtonClicked":true})",
         [](const Profile& p) {
             EXPECT_EQ(p.Level(), 7);
             EXPECT_EQ(p.CoinAmount(), 120);
             EXPECT_TRUE(p.IsTutorialSpinButtonClicked());
             EXPECT_FALSE(p.IsRemoveAds());
             EXPECT_TRUE(p.CanSpin());
             EXPECT_EQ(p.PrevLevelProgress(), 1);
         }},
        {"unknown members are ignored", R"({"Level":3,"FutureFeature":{"a":[1,2]},"legacyFlag":true})",
         [](const Profile& p) { EXPECT_EQ(p.Level(), 3); }},
        {"lists keep stored order; skins are integers",
         R"({"purchasedHoleSkins":[20,3,9],"currentSkin":3,"collectedGemBoyIds":[42,-7,1001]})",
         [](const Profile& p) {
             // The stored order 20, 3, 9 is not sorted, so a load that sorted the list would fail
             // here.
             EXPECT_EQ(
                 p.userData.purchasedHoleSkins,
                 (std::vector<SkinType>{SkinType::Pro_Venom, SkinType::GauTruc, SkinType::Element_Dark}));
             EXPECT_EQ(p.CurrentSkin(), SkinType::GauTruc);
             EXPECT_EQ(p.userData.collectedGemBoyIds, (std::vector<int>{42, -7, 1001}));
         }},
        {"a float's fraction and an int written as a float", R"({"RewardProgressPercent":0.75,"Level":4.0})",
         [](const Profile& p) {
             EXPECT_FLOAT_EQ(p.RewardProgressPercent(), 0.75f);
             EXPECT_EQ(p.Level(), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A loaded profile does not read the text again, so each case gets a new world. The text
        // goes in after the relaunch, since the outgoing profile's save would overwrite it, and
        // before Instance() reads it.
        Relaunch();
        PlayerPrefs::SetString(Profile::saveKey, c.text);
        c.check(Profile::Instance());
        // Missing and unknown members count as normal, so they leave neither a copy of the text
        // nor a warning.
        EXPECT_FALSE(PlayerPrefs::HasKey(Profile::corruptKey));
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "Profile"));
    }
}

TEST_F(ProfileTest, UnreadableTextFallsBackAndIsKeptAsideThroughLaterSaves) {
    const std::string bad = R"({"Level":9,"CoinAmount":)";  // cut short
    PlayerPrefs::SetString(Profile::saveKey, bad);
    Profile& p = Profile::Instance();
    // With broken JSON nothing is salvaged: the 9 that stands before the cut is not used either.
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.userData.ToJson(), kFreshRecord);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not valid JSON"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "first-run values"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UserDataKey_unreadable"));
    // The copy is the exact text, under a key that ordinary saves do not write to.
    EXPECT_EQ(PlayerPrefs::GetString(Profile::corruptKey), bad);

    // This save replaces the bad text under the main key, which leaves the copy as the one place
    // that still holds it.
    p.SetCoinAmount(30);
    p.SaveData();
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString(Profile::corruptKey), bad);
    EXPECT_EQ(Profile::Instance().CoinAmount(), 30);

    // A second bad text later does not replace the first copy.
    Relaunch();
    // This is valid JSON but not an object. It takes the same fallback with a different warning.
    PlayerPrefs::SetString(Profile::saveKey, "[1,2]");
    Profile::Instance();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "is a JSON array, not an object"));
    EXPECT_EQ(PlayerPrefs::GetString(Profile::corruptKey), bad);
    // Later copies get a numbered key, so the earliest unreadable text stays where it was.
    EXPECT_EQ(PlayerPrefs::GetString(std::string(Profile::corruptKey) + "_2"), "[1,2]");
}

TEST_F(ProfileTest, WronglyTypedMembersKeepFirstRunValuesAndTheTextIsKept) {
    // Unlike broken JSON, a wrong type costs just the member concerned, so Level still loads as 5.
    const std::string text = R"({"Level":5,"CoinAmount":"lots","musicOn":1,"purchasedHoleSkins":[1,"x"]})";
    PlayerPrefs::SetString(Profile::saveKey, text);
    Profile& p = Profile::Instance();
    EXPECT_EQ(p.Level(), 5);
    EXPECT_EQ(p.CoinAmount(), 0);
    // The first-run value is true as well, so it is the warning below that shows the number 1 was
    // not taken as a boolean.
    EXPECT_TRUE(p.MusicOn());
    // One bad element rejects the whole list, including the valid 1 before it.
    EXPECT_TRUE(p.userData.purchasedHoleSkins.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "CoinAmount, musicOn, purchasedHoleSkins"));
    // The full text is kept even though part of it loaded, because the next save would drop the
    // rejected values.
    EXPECT_EQ(PlayerPrefs::GetString(Profile::corruptKey), text);
}

TEST_F(ProfileTest, OutOfRangeMembersAreClampedWithAWarningAndTheGameStaysPlayable) {
    // Mixes values below, above and inside the allowed ranges with both ends of a 32-bit int. 1e39
    // is beyond the largest float, about 3.4e38.
    const std::string text =
        R"({"Level":0,"BattleLevel":-5,"CoinAmount":2147483647,"GemAmount":-1,"SizeLevel":-2147483648,)"
        R"("TimeLevel":2147483647,"XpLevel":3,"currentSkin":99,"purchasedHoleSkins":[1,1,500,-3,2],)"
        R"("RewardProgressPercent":1e39,"numberGamesPlayed":-7})";
    PlayerPrefs::SetString(Profile::saveKey, text);
    Profile& p = Profile::Instance();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.userData.BattleLevel, 1);
    // Amounts are capped at one billion, which leaves room to add rewards before an int overflows.
    EXPECT_EQ(p.CoinAmount(), 1000000000);
    EXPECT_EQ(p.GemAmount(), 0);
    EXPECT_EQ(p.SizeLevel(), 1);
    EXPECT_EQ(p.TimeLevel(), 10000);
    EXPECT_EQ(p.XpLevel(), 3);  // in range: untouched
    EXPECT_EQ(p.CurrentSkin(), SkinType::None);
    // From 1, 1, 500, -3, 2 the repeated 1 and the two unknown numbers are dropped. Here bad
    // elements go one by one, unlike a wrongly typed element, which rejects the list.
    EXPECT_EQ(p.userData.purchasedHoleSkins, (std::vector<SkinType>{SkinType::BiNgo, SkinType::ConLon}));
    // A value that does not fit a float falls back to 0 and is not cut to the top of a range.
    EXPECT_EQ(p.RewardProgressPercent(), 0.0f);
    EXPECT_EQ(p.NumberGamesPlayed(), 0);
    // A repair is logged with the old and the new value, so the log shows what was changed.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level 0 -> 1"));
    EXPECT_TRUE(log.Contains("SizeLevel -2147483648 -> 1"));
    EXPECT_TRUE(log.Contains("currentSkin 99 -> None"));
    EXPECT_EQ(PlayerPrefs::GetString(Profile::corruptKey), text);  // the original, for a person
    // A level won from the clamped top never overflows.
    p.SetCoinAmount(p.CoinAmount() + 1000000);
    // 1,000,000,000 + 1,000,000 still fits an int; the stored 2147483647 plus the same reward
    // would not.
    EXPECT_GT(p.CoinAmount(), 0);
}

TEST_F(ProfileTest, RewardProgressPercentAlwaysCarriesAPointOrExponent) {
    struct Case {
        float value;
        const char* stored;
    };
    // A whole number gains ".0", while a value in exponent form stays as it is. 0.1 is written
    // short, not as the long decimal expansion of the nearest float.
    const Case cases[] = {{0.0f, "0.0"},           {1.0f, "1.0"},    {0.25f, "0.25"}, {0.1f, "0.1"},
                          {100000.0f, "100000.0"}, {1e-7f, "1e-07"}, {1e20f, "1e+20"}};
    for (const Case& c : cases) {
        Profile::UserData d;
        d.RewardProgressPercent = c.value;
        const std::string text = d.ToJson();
        // The closing comma makes the match cover the whole number, so "0.1" cannot match the
        // start of a longer value.
        const std::string expected = std::string("\"RewardProgressPercent\":") + c.stored + ",";
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        Profile::UserData back;
        std::string warning;
        ASSERT_TRUE(Profile::UserData::FromJson(text, back, warning));
        // Exact equality is intended: the short text must read back as the very same float.
        EXPECT_EQ(back.RewardProgressPercent, c.value);
    }
}

TEST_F(ProfileTest, ChangedRecordSurvivesARelaunch) {
    Profile& p = Profile::Instance();
    p.SetLevel(13);
    p.SetCoinAmount(456);
    p.SetGemAmount(7);
    p.AddHoleSkin(SkinType::Shark);
    p.SetCurrentSkin(SkinType::Shark);
    p.SetRewardProgressPercent(0.5f);
    p.SetClaimedFreeSkin(true);
    // The accessor returns a reference to the list in the record, so this edit is saved without
    // going through a setter.
    p.CollectedGemBoyIds().push_back(77);
    p.SetIsRemoveAds(true);
    // Kept as text because p belongs to the old world and must not be used after the relaunch.
    const std::string before = p.userData.ToJson();
    Relaunch();  // quitting disables the profile, which saves
    Profile& q = Profile::Instance();
    EXPECT_EQ(q.userData.ToJson(), before);
    EXPECT_EQ(q.Level(), 13);
    EXPECT_TRUE(q.IsOwnerSkin(SkinType::Shark));
    EXPECT_EQ(q.CollectedGemBoyIds(), std::vector<int>{77});
}

TEST_F(ProfileTest, CurrencyAndSoundEvents) {
    Profile& p = Profile::Instance();
    int coin = 0, gem = 0, sound = 0;
    Profile::OnCoinChanged.Add([&] { ++coin; });
    Profile::OnGemChanged.Add([&] { ++gem; });
    Profile::OnSoundChanged.Add([&] {
        // Reading the new value inside the listener proves that the setter stores before it raises
        // the event.
        EXPECT_FALSE(Profile::Instance().SoundOn());
        ++sound;
    });

    // Both amounts start at 0, so setting 0 is no change and raises nothing.
    p.SetCoinAmount(0);
    p.SetGemAmount(0);
    EXPECT_EQ(coin, 0);
    EXPECT_EQ(gem, 0);
    p.SetCoinAmount(-20);  // no clamping: callers check affordability
    p.SetGemAmount(3);
    EXPECT_EQ(coin, 1);
    EXPECT_EQ(gem, 1);
    EXPECT_EQ(p.CoinAmount(), -20);

    p.SetSoundOn(false);
    p.SetSoundOn(false);  // same value still raises, after the store
    EXPECT_EQ(sound, 2);
}

TEST_F(ProfileTest, SkinOwnership) {
    Profile& p = Profile::Instance();
    // None counts as owned although the purchase list is empty, so the default skin needs no
    // entry.
    EXPECT_TRUE(p.IsOwnerSkin(SkinType::None));
    EXPECT_FALSE(p.IsOwnerSkin(SkinType::Kitty));
    p.AddHoleSkin(SkinType::Kitty);
    // Adding a skin twice leaves a single entry.
    p.AddHoleSkin(SkinType::Kitty);
    EXPECT_EQ(p.userData.purchasedHoleSkins, std::vector<SkinType>{SkinType::Kitty});
    EXPECT_TRUE(p.IsOwnerSkin(SkinType::Kitty));
    p.SetCurrentSkin(SkinType::Rainbow);  // no ownership check
    EXPECT_EQ(p.CurrentSkin(), SkinType::Rainbow);
}

TEST_F(ProfileTest, SaveTriggers) {
    Profile& p = Profile::Instance();
    // Requests are only noted and then merged: two of them give one save on the next frame, and
    // later frames do not repeat it.
    p.RequestSave();
    p.RequestSave();
    EXPECT_EQ(Profile::SaveCount(), 0);
    RunFrames(1);
    EXPECT_EQ(Profile::SaveCount(), 1);
    RunFrames(3);
    EXPECT_EQ(Profile::SaveCount(), 1);

    p.SetLevel(2);
    world->SendApplicationPause(true);
    EXPECT_EQ(Profile::SaveCount(), 2);
    EXPECT_NE(Stored().find("\"Level\":2,"), std::string::npos);
    world->SendApplicationPause(false);
    world->SendApplicationFocus(false);
    world->SendApplicationFocus(true);
    // Resuming, losing focus and gaining focus add one save each to the 2 so far, which makes 5.
    EXPECT_EQ(Profile::SaveCount(), 5);

    // The quit saves while the world is whole: a fault in the teardown after it loses nothing.
    p.SetLevel(3);
    world->SendApplicationQuit();
    EXPECT_EQ(Profile::SaveCount(), 6);
    EXPECT_NE(Stored().find("\"Level\":3,"), std::string::npos);
}

TEST_F(ProfileTest, OneProfilePerRun) {
    engine::GameObject* placed = Create("ScenePlaced");
    Profile* first = placed->AddComponent<Profile>();
    // Instance() takes up the profile already placed in the scene and does not create a second
    // one.
    EXPECT_EQ(&Profile::Instance(), first);

    engine::GameObject* dup = Create("Duplicate");
    dup->AddComponent<Profile>();
    // The handle turns false once its object is destroyed, so the check below does not touch the
    // dead pointer dup.
    engine::Ref<engine::GameObject> dupRef(dup);
    RunFrames(1);
    EXPECT_FALSE(dupRef);
    EXPECT_EQ(&Profile::Instance(), first);
    // A disabled profile normally saves. If the duplicate did so as well, its values could
    // overwrite the record of the real one.
    EXPECT_EQ(Profile::SaveCount(), 0);  // the duplicate going does not save
}

TEST_F(ProfileTest, NativeBridgeReadsThePreferenceStore) {
    PlayerPrefs::SetString("IABTCF_AddtlConsent", "1~2.3");
    PlayerPrefs::SetInt("gdprApplies", 1);
    EXPECT_EQ(Norvik::Utils::PlayerPrefsNative::GetString("IABTCF_AddtlConsent", "NO"), "1~2.3");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "SharePref IABTCF_AddtlConsent : 1~2.3"));
    EXPECT_EQ(Norvik::Utils::PlayerPrefsNative::GetString("missing", "NO"), "NO");
    EXPECT_EQ(Norvik::Utils::PlayerPrefsNative::GetInt("gdprApplies", 0), 1);
    // The key exists but holds a string, so the integer read returns the given default.
    EXPECT_EQ(Norvik::Utils::PlayerPrefsNative::GetInt("IABTCF_AddtlConsent", -1), -1);

    // Without a world the store cannot be reached: the key was set above, yet the call returns the
    // default and logs the fact.
    world.reset();
    EXPECT_EQ(Norvik::Utils::PlayerPrefsNative::GetString("IABTCF_AddtlConsent", "NO"), "NO");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "remainMemory nullllll"));
    // Puts a world back so that the fixture's teardown finds one, as after the other tests.
    world = std::make_unique<engine::World>();
}

}  // namespace
