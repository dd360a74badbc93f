// The gameplay scene as a desktop player meets it: the window going to the background, the
// back key, the developer keys.
#include <string>

#include "TestWorld.h"
#include "audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/devtools/DeveloperKeys.h"
#include "game/flow/DesktopKeys.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/flow/GameStates.h"
#include "game/hole/Hole.h"
#include "game/hole/presentation/HoleSkin.h"
#include "meta/Popups/PopupSetting.h"
#include "ui/Animations/UIAnimationsController.h"
#include "ui/Popups/BasePopup.h"

using namespace engine;

namespace {

// Starts each test in the menu of level 7 with the entry animation over, so keys and taps are not
// swallowed by it. The hole pointer belongs to the loaded scene and has to be fetched again after
// a reload.
class DesktopPlayTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        // The profile is filled before the scene loads, because the scene is built from it.
        Profile::Instance().SetLevel(7);
        Profile::Instance().SetClaimedFreeSkin(true);
        SceneManager::LoadScene("Gameplay");
        ASSERT_NE(GameController::Instance(), nullptr);
        ASSERT_TRUE(RunUntil([&] { return State() == GameState::Menu; }, 300));
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
        hole = GameController::Instance()->Hole.get();
    }
    GameState State() { return GameController::Instance()->CurrentState(); }
    // Leaves the menu for the round with a real tap. The raycast uses the same point as the click
    // and waits until exactly one target is left there, so the tap cannot land on the cover. A
    // failed ASSERT leaves only this helper, so the caller goes on.
    void StartRound() {
        // The home screen ignores taps while it slides back in.
        ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
        // The loading cover lifts first.
        ASSERT_TRUE(RunUntil([] { return EventSystem::current()->RaycastAll({270, 500}).size() == 1; }, 600));
        Click({270, 500});
        ASSERT_EQ(State(), GameState::Hole);
    }
    // One frame with the key down and one with it up, so that pressing the same key again counts
    // as a new press.
    void PressKey(KeyCode k) {
        Input::InjectKey(k, true);
        RunFrames(1);
        Input::InjectKey(k, false);
        RunFrames(1);
    }
    Hole* hole = nullptr;
};

// Losing the focus and being minimised come through different calls, so the same checks run for
// both in one round. The second pass takes its starting values afresh, after the first has
// resumed.
TEST_F(DesktopPlayTest, LosingTheFocusStopsTheRoundsClockAndTheMusicUntilItComesBack) {
    world->SetSuspendInBackground(true);
    StartRound();
    AudioSource* music = AudioManager::Instance()->musicSource.get();
    ASSERT_NE(music, nullptr);
    RunFor(1);
    ASSERT_TRUE(music->isPlaying());
    // Asks the audio backend what is really heard, as the source's own state would not show it.
    // The voice is found by its clip; with no such voice the answer is false, so the paused check
    // also proves that the voice still exists.
    auto musicHeardPaused = [&] {
        auto& heard = static_cast<const HeadlessAudioBackend&>(world->System<AudioSystem>().backend());
        for (auto& v : heard.voices())
            if (v.id && v.clip == music->clip) return v.paused;
        return false;
    };
    EXPECT_FALSE(musicHeardPaused());

    for (bool minimise : {false, true}) {
        SCOPED_TRACE(minimise ? "minimised" : "focus lost");
        const float left = hole->currentTime;
        const float musicAt = music->time();
        if (minimise) world->SendApplicationPause(true);
        else world->SendApplicationFocus(false);
        RunFrames(120);  // frames still run (the window redraws), but no time passes
        EXPECT_EQ(hole->currentTime, left);
        EXPECT_EQ(music->time(), musicAt);
        EXPECT_TRUE(musicHeardPaused());
        EXPECT_EQ(State(), GameState::Hole);
        if (minimise) world->SendApplicationPause(false);
        else world->SendApplicationFocus(true);
        RunFor(1);
        // One second of play after the return takes one second off the clock. Had the 120
        // background frames counted, far more would be gone.
        EXPECT_NEAR(hole->currentTime, left - 1, 0.05) << "resumes where it stopped";
        EXPECT_FALSE(musicHeardPaused());
    }
}

// Escape has two meanings, picked by whether a popup is on top. A closed popup therefore has to
// drop out of TopPopup(), or the next Escape would go to it instead of opening the settings.
TEST_F(DesktopPlayTest, EscapeClosesTheTopPopupElseOpensTheSettingsWhichPauseARound) {
    // In the menu: the settings open, a second Escape closes them.
    PressKey(KeyCode::Escape);
    ASSERT_TRUE(PopupSetting::Instance);
    EXPECT_EQ(DesktopKeys::TopPopup(), PopupSetting::Instance.get());
    RunFor(1);
    EXPECT_EQ(PopupSetting::Instance->titleText->text, "SETTINGS");
    EXPECT_FALSE(PopupSetting::Instance->pauseDim->activeSelf()) << "the shared mask dims the home screen";
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(PopupSetting::Instance);
    RunFor(1);
    EXPECT_EQ(DesktopKeys::TopPopup(), nullptr) << "hidden popups are not on top";
    EXPECT_EQ(State(), GameState::Menu) << "the back key never starts the round";

    // In the round: the settings stop its clock until they close.
    StartRound();
    RunFor(1);
    PressKey(KeyCode::Escape);
    ASSERT_TRUE(PopupSetting::Instance);
    // Read after the popup is open, so the frames of the key press are not counted against the
    // pause.
    const float left = hole->currentTime;
    RunFor(2);
    EXPECT_EQ(hole->currentTime, left);
    // What a player sees: the popup says the round is paused, and the round behind is dimmed
    // although game time stands still.
    PopupSetting& pause = *PopupSetting::Instance;
    EXPECT_EQ(pause.titleText->text, "PAUSED");
    ASSERT_TRUE(pause.pauseDim->activeInHierarchy());
    // What the player sees is the product of the two alphas: a dim image under a popup that is
    // still half faded in would be too light.
    EXPECT_GE(pause.pauseDim->GetComponent<Image>()->color.a * pause.AlphaValue(), 0.45f);
    PressKey(KeyCode::Escape);
    RunFor(1);
    EXPECT_FALSE(PopupSetting::Instance);
    // One second has passed since the key, but only half of it has to show on the clock, which
    // leaves time for the popup to close first.
    EXPECT_LT(hole->currentTime, left - 0.5f);
    EXPECT_EQ(State(), GameState::Hole);
}

// One key drives both switches, so music and sound are checked together each time. With the popup
// open the stored value alone is not enough: the knob has to move as well, left of centre for off
// and right for on.
TEST_F(DesktopPlayTest, MMutesAndUnmutesThroughTheSettingsSwitches) {
    auto& p = Profile::Instance();
    ASSERT_TRUE(p.MusicOn());
    PressKey(KeyCode::M);
    EXPECT_FALSE(p.MusicOn());
    EXPECT_FALSE(p.SoundOn());
    // With the settings open, the switches follow.
    PressKey(KeyCode::Escape);
    RunFor(1);
    ASSERT_TRUE(PopupSetting::Instance);
    auto* knob = PopupSetting::Instance->musicComponents->toggleRectTransform.get();
    EXPECT_LT(knob->anchoredPosition().x, 0) << "shown off";
    PressKey(KeyCode::M);
    RunFor(0.5);
    EXPECT_TRUE(p.MusicOn());
    EXPECT_TRUE(p.SoundOn());
    EXPECT_GT(knob->anchoredPosition().x, 0) << "the switch moved on";
    AudioSource* music = AudioManager::Instance()->musicSource.get();
    EXPECT_TRUE(music->isPlaying());
}

// Each key with and without the developer keys installed, in a round of its own.
TEST_F(DesktopPlayTest, DeveloperKeysDoNothingUnlessInstalled) {
    HoleSkinManager* skins = hole->GetComponentInChildren<HoleSkinManager>();
    ASSERT_NE(skins, nullptr);
    // The pass without the keys has to come first, since nothing here takes them out again once
    // installed.
    for (bool installed : {false, true}) {
        if (installed) DeveloperKeys::Install(*world);
        const std::pair<KeyCode, const char*> keys[] = {
            {KeyCode::RightArrow, "Right"}, {KeyCode::H, "H"}, {KeyCode::B, "B"}, {KeyCode::P, "P"}};
        for (auto [key, name] : keys) {
            SCOPED_TRACE(std::string(installed ? "installed: " : "not installed: ") + name);
            // B and P leave the round when they work. After B the next key therefore needs a retry
            // and a wait for the menu, while keys that keep the round going are pressed in the
            // same one.
            if (State() != GameState::Hole && State() != GameState::Menu) {
                GameController::Instance()->RetryLevel();
                RunFrames(2);
                // The controller can be gone while the scene reloads, so it is checked before
                // State() goes through it.
                ASSERT_TRUE(RunUntil([&] { return GameController::Instance() && State() == GameState::Menu; }, 1500));
                ASSERT_TRUE(RunUntil([] { return !UIAnimationsController::IsMenuEntering; }, 300));
                // The reload replaced the scene's objects, so the old hole and skin manager must
                // not be used any more.
                hole = GameController::Instance()->Hole.get();
                skins = hole->GetComponentInChildren<HoleSkinManager>();
            }
            if (State() == GameState::Menu) StartRound();
            // Taken just before the key, so the checks measure that one press, whatever earlier
            // keys have added.
            const int skin = skins->skinIndex;
            const int bonus = hole->bonusTime;
            PressKey(key);
            switch (key) {
                case KeyCode::RightArrow: EXPECT_EQ(skins->skinIndex, installed ? skin + 1 : skin); break;
                case KeyCode::H: EXPECT_EQ(hole->bonusTime, installed ? bonus + 1000 : bonus); break;
                // Comparing with installed covers both passes: the state has to be reached with
                // the keys and must not be reached without them.
                case KeyCode::B: EXPECT_EQ(State() == GameState::Battle, installed); break;
                default: EXPECT_EQ(State() == GameState::BetwenningHoleAndBattle, installed); break;
            }
            if (!installed) {
                EXPECT_EQ(State(), GameState::Hole);
            }
        }
    }
}

}  // namespace
