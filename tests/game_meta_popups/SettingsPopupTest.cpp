// The settings popup in the real scene: opened by the home screen's settings button, its three
// switches drive the profile, the music, the effects channel and the vibrator.
#include "audio/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game_hole/HoleFixture.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/PopupSetting.h"
#include "platform/FakeServices.h"
#include "services/BannerManager.h"

namespace {

using Calls = std::vector<std::string>;

// Runs the settings popup inside the gameplay scene and checks each switch against the state it
// drives, not only its picture. The fixture swaps in a recording vibrator and notes how many
// banners had been requested, so later checks count only what the test caused. The main test goes
// through one popup in order: fresh state, music off and on, effects off, vibration off and on,
// close. Later expectations build on earlier taps, so the steps can't be reordered freely. A
// second test closes the rating popup by each of its buttons.
class SettingsPopupTest : public hole_testing::HoleRoundTest {
protected:
    void SetUp() override {
        HoleRoundTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built round.
        if (HasFatalFailure()) return;
        // Install takes ownership of the fake; the pointer kept here only observes it.
        haptics = platform::Platform::Install(std::make_unique<platform::FakeHaptics>());
        bannersBefore_ = BannerManager::Instance()->RequestIds().size();
    }
    // Fresh banners asked for since the set-up.
    size_t banners() const { return BannerManager::Instance()->RequestIds().size() - bannersBefore_; }
    // The row is a child of Panel, so "Music" resolves to Panel/Music/Switch.
    engine::GameObject* Switch(const std::string& row) const {
        return PopupSetting::Instance->transform()->Find("Panel/" + row + "/Switch")->gameObject();
    }
    static float KnobX(const UISettingComponents* s) { return s->toggleRectTransform->anchoredPosition().x; }
    static float Green(const UISettingComponents* s) { return s->greenImage->color.a; }

    platform::FakeHaptics* haptics = nullptr;

private:
    size_t bannersBefore_ = 0;
};

TEST_F(SettingsPopupTest, TheSwitchesStartFromTheProfileAndEachDrivesItsPart) {
    engine::GameObject* button = world->Find("SettingsButton");
    ASSERT_TRUE(button);
    button->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(PopupSetting::Instance) << "the settings button opens the settings";
    PopupSetting& popup = *PopupSetting::Instance;
    RunFrames(1);
    EXPECT_EQ(popup.versionText->text, std::string("Version: ") + SINKHOLE_VERSION);
    for (const UISettingComponents* s : {popup.musicComponents.get(), popup.soundComponents.get(),
                                         popup.hapticComponents.get()}) {
        // The knob rests at x = 50 for on and -50 for off; one frame after opening there was no
        // time for a slide.
        EXPECT_FLOAT_EQ(KnobX(s), 50) << "a fresh profile has every switch on, at once";
        EXPECT_FLOAT_EQ(Green(s), 1);
    }
    EXPECT_EQ(banners(), 1u);
    RunFor(0.6);  // the popup's own entry

    AudioManager* audio = AudioManager::Instance();
    engine::AudioSource* music = audio->musicSource.get();
    ASSERT_TRUE(music->isPlaying());
    const auto track = music->clip;
    Tap(Switch("Music"));
    EXPECT_FALSE(Profile::Instance().MusicOn());
    RunFor(0.6);
    EXPECT_FLOAT_EQ(KnobX(popup.musicComponents.get()), -50);
    EXPECT_FLOAT_EQ(Green(popup.musicComponents.get()), 0);
    EXPECT_TRUE(music->isPaused());
    Tap(Switch("Music"));
    RunFor(0.6);
    EXPECT_TRUE(Profile::Instance().MusicOn());
    EXPECT_FALSE(music->isPaused()) << "the same track resumes";
    EXPECT_EQ(music->clip, track);

    Tap(Switch("Sound"));
    EXPECT_FALSE(Profile::Instance().SoundOn());
    EXPECT_TRUE(audio->sfxSource->mute);

    Tap(Switch("Vibration"));
    EXPECT_FALSE(Profile::Instance().VibrateOn());
    EXPECT_TRUE(haptics->calls.empty()) << "turning vibration off does not buzz";
    Tap(Switch("Vibration"));
    // The log runs from the set-up, so this also proves that the music and sound switches caused
    // no buzz.
    EXPECT_EQ(haptics->calls, Calls({"vibrate 100"}));

    Tap(popup.closeButton->gameObject());
    EXPECT_FALSE(PopupSetting::Instance);
    // A running total: one request on opening plus one on closing.
    EXPECT_EQ(banners(), 2u) << "closing asks for the banner again";
}

}  // namespace

namespace {

TEST_F(SettingsPopupTest, RateUsClosesOnEitherButton) {
    for (const char* button : {"Panel/RateButton", "Panel/CloseButton"}) {
        UIRateUs::Show();
        ASSERT_TRUE(UIRateUs::Instance);
        RunFor(0.6);
        Tap(UIRateUs::Instance->transform()->Find(button)->gameObject());
        EXPECT_FALSE(UIRateUs::Instance) << button;
        RunFor(0.6);
    }
}

}  // namespace
