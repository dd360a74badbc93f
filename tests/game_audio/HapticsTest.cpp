// Haptics through the platform's haptics: the vibration switch, the three strengths, the
// hole's swallow tap in the real scene, and the desktop form's record.
#include <fstream>

#include "audio/Haptics.h"
#include "engine/core/Paths.h"
#include "game/data/Profile.h"
#include "game_hole/HoleFixture.h"
#include "platform/FakeServices.h"
#include "platform/Platform.h"

namespace {

using Calls = std::vector<std::string>;

class HapticsTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Platform takes ownership of the fake; the fixture keeps a plain pointer to read the
        // recorded calls.
        haptics = platform::Platform::Install(std::make_unique<platform::FakeHaptics>());
    }
    platform::FakeHaptics* haptics = nullptr;
};

TEST_F(HapticsTest, EachStrengthPlaysItsEffectOnlyWithTheSwitchOn) {
    auto* vibrate = Create("Vibrate")->AddComponent<VibrateComponent>();
    auto* unit = Create("Unit")->AddComponent<UnitVibrate>();
    for (bool on : {true, false}) {
        Profile::Instance().SetVibrateOn(on);
        // Emptied for each pass, so that the pass with the switch off must record nothing of its
        // own.
        haptics->calls.clear();
        for (VibrateIntensity i : {VibrateIntensity::Slight, VibrateIntensity::Medium, VibrateIntensity::Heavy}) {
            vibrate->vibrateIntensity = i;
            vibrate->Vibrate();
        }
        // Level three of the unit's scale is a light tap, which is the fourth entry expected after
        // the three strengths.
        unit->Vibrate(CollectVibrateLevel::Three);
        EXPECT_EQ(haptics->calls, on ? Calls({"light", "medium", "heavy", "light"}) : Calls{}) << "switch " << on;
    }
    // The direct buzz is the settings' own, given as the switch turns on.
    Merrox::Framework::Vibration::Vibrate(100);
    // The loop ended with the switch off, so this entry shows that the direct call does not look
    // at the switch. Callers that should respect it must check it themselves.
    EXPECT_EQ(haptics->calls, Calls({"vibrate 100"}));
}

TEST_F(HapticsTest, TheDesktopFormRecordsEachRequestAsALine) {
    // Replaces the fake that SetUp installed, so this test reads the record file and leaves
    // `haptics` alone.
    platform::Platform::SetHaptics(std::make_unique<platform::DesktopHaptics>());
    HapticManager::HeavyFeedback();
    Merrox::Framework::Vibration::Vibrate(100);
    Merrox::Framework::Vibration::Vibrate({0, 50, 20, 50}, -1);
    std::ifstream in(platform::DesktopHaptics::FilePath());
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // An ASSERT, because the lines below index into the list. A line that is not valid JSON throws
    // in parse and fails the test before this.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["effect"], "heavy");
    EXPECT_EQ(lines[1]["vibrate"], 100);
    // A plain buzz is stored as a number, a pattern as an object whose list keeps all four
    // entries, the leading 0 included.
    EXPECT_EQ(lines[2]["vibrate"]["pattern"].size(), 4u);
}

class SwallowTapTest : public hole_testing::HoleRoundTest {};

TEST_F(SwallowTapTest, EverySwallowTapsLightlyUnlessVibrationIsOff) {
    auto* haptics = platform::Platform::Install(std::make_unique<platform::FakeHaptics>());
    ClearLevel();
    AddUnit("Ninja", HolePos() + engine::Vector3(-20, 0, 20));  // left, so the round goes on
    StartRound();
    hole()->Collect(AddUnit("Tank", HolePos() + engine::Vector3(20, 0, 20)));
    hole()->Collect(AddMoney("CoinPile", HolePos() + engine::Vector3(20, 0, -20)));
    // One tap for the unit and one for the money, both light whatever was swallowed.
    EXPECT_EQ(haptics->calls, Calls({"light", "light"}));
    Profile::Instance().SetVibrateOn(false);
    hole()->Collect(AddUnit("Ninja", HolePos() + engine::Vector3(-20, 0, -20)));
    // A third swallow with the switch off leaves the count at 2.
    EXPECT_EQ(haptics->calls.size(), 2u);
}

}  // namespace
