/*
 * Checks that the consent check ends in a started ads facade, whatever the user or the SDK
 * answers, and that a refusal is stored and asked about again under set rules. Most tests script a
 * fake SDK before the manager's first frame, because the check starts there, and then read the
 * stored flags, the time scale and the count of InitializeSdk calls. The last two swap in the
 * desktop dialog and answer it by tapping its buttons. The manager, the stored preferences and the
 * installed SDK are shared state, so a test that runs several cases must renew all three.
 */
#include "ServicesFixture.h"
#include "engine/content/Content.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/ConsentDialog.h"
#include "platform/ConsentSdk.h"
#include "services/UMPManager.h"

using engine::PlayerPrefs;
using platform::ConsentError;

namespace {

class ConsentTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Comes after the base set-up, so this fake is the SDK in place when the check starts.
        consent = platform::Consent::Install(std::make_unique<platform::FakeConsentSdk>());
    }
    // The manager placed in the first scene starts the check on its first frame.
    void StartCheck() {
        UMPManager::Instance();
        RunFrames(1);
    }
    // Does not own the fake, which was handed over to Install; after another Install this pointer
    // must be taken anew.
    platform::FakeConsentSdk* consent = nullptr;
};

TEST_F(ConsentTest, EveryPathEndsWithTheAdsFacadeStarted) {
    struct Case {
        const char* name;
        std::optional<ConsentError> updateError, formError;
        std::optional<bool> answer;
        bool dontConsent;  // the stored refusal flag afterwards
    };
    // An error leaves the refusal flag down although there is no consent either: the flag stands
    // for an answer, and after an error nobody gave one. A form that closes with nothing stored
    // does count as a refusal.
    const Case cases[] = {
        {"update error", ConsentError{3, "offline"}, {}, {}, false},
        {"form error", {}, ConsentError{5, "no form"}, {}, false},
        {"accepted", {}, {}, true, false},
        {"declined", {}, {}, false, true},
        {"nothing stored reads as NO", {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old world goes before the new one is made, so the two do not exist at once. The
        // fakes are renewed as well, which is why InitializeSdk is expected once per case and not
        // a running total.
        world.reset();
        world = std::make_unique<engine::World>();
        InstallFakes();
        // Stored flags are not part of the world, so a refusal from one case would otherwise carry
        // into the next.
        PlayerPrefs::DeleteAll();
        consent = platform::Consent::Install(std::make_unique<platform::FakeConsentSdk>());
        consent->updateError = c.updateError;
        consent->formError = c.formError;
        consent->answer = c.answer;
        StartCheck();
        EXPECT_EQ(mediation->Count("InitializeSdk"), 1);
        EXPECT_TRUE(Ads::Instance()->initedAds);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(UMPManager::isUserclickedDontConsent(), c.dontConsent);
        EXPECT_EQ(UMPManager::isCMPConsent(), c.answer.value_or(false));
    }
}

TEST_F(ConsentTest, GameTimeStandsStillWhileTheFormIsUp) {
    // Keeps the form open until CloseForm is called, so the state in between can be looked at.
    consent->holdForm = true;
    consent->answer = true;
    StartCheck();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(mediation->Count("InitializeSdk"), 0) << "no ad is requested before consent";
    // Frames go by with the check still open, so it waits for the answer and not for a number of
    // frames.
    RunFrames(30);
    EXPECT_TRUE(UMPManager::Instance()->checking());
    ASSERT_TRUE(consent->CloseForm());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(mediation->Count("InitializeSdk"), 1);
    EXPECT_FALSE(UMPManager::isUserclickedDontConsent());
}

TEST_F(ConsentTest, AskingAgainOnlyAfterARefusalAtTheListedLevelsNeverAtLevel1) {
    consent->answer = false;
    // A stored refusal is the precondition for asking again, so the first check is answered with
    // no.
    StartCheck();
    ASSERT_TRUE(UMPManager::isUserclickedDontConsent());
    UMPManager::UpdateLevelFromFirebase(R"({"levels": [1, 4]})");
    UMPManager::UpdateLevelFromFirebase("{not json");
    EXPECT_TRUE(log.Contains("Cant UMP parse: {not json  EX:"));
    EXPECT_EQ(UMPManager::Instance()->requestLevels.levels, (std::vector<int>{1, 4})) << "a bad text keeps the list";

    // Neither call may open a form: level 1 is in the list but exempt, and level 3 is not in the
    // list. The one form counted is from the start.
    UMPManager::Instance()->CheckResetAndRequestPopupCMP(1);
    UMPManager::Instance()->CheckResetAndRequestPopupCMP(3);
    EXPECT_EQ(consent->forms, 1);
    // Changed before the call for level 4, which resets the stored consent and shows the second
    // form at once.
    consent->answer = true;
    UMPManager::Instance()->CheckResetAndRequestPopupCMP(4);
    EXPECT_EQ(consent->resets, 1);
    EXPECT_EQ(consent->forms, 2);
    EXPECT_FALSE(UMPManager::isUserclickedDontConsent());
    EXPECT_EQ(mediation->Count("InitializeSdk"), 2) << "the facade is started again after the new answer";
}

// The desktop dialog, answered through the real input layer.
TEST_F(ConsentTest, TheDesktopDialogAsksAgeThenConsentAndIsNotAskedTwice) {
    engine::Content::Install(*world);
    engine::Screen::SetSize(540, 960);
    // Takes the place of the fake from the set-up, so the check now opens a real dialog in the
    // world.
    platform::Consent::Install(std::make_unique<platform::ConsentDialogSdk>());
    StartCheck();
    auto* dialog = world->FindObjectOfType<platform::ConsentDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(dialog->agePage->activeSelf());
    EXPECT_FALSE(dialog->choicePage->activeSelf());
    Tap(dialog->olderButton->gameObject());
    ASSERT_TRUE(dialog->choicePage->activeSelf());
    Tap(dialog->manageButton->gameObject());
    ASSERT_TRUE(dialog->managePage->activeSelf());
    // The switch reads and looks off until tapped, and on after.
    auto* toggleImage = dialog->partnerToggle->GetComponent<engine::Image>();
    ASSERT_NE(toggleImage, nullptr);
    // A copy, not a reference, so it keeps the colour from before the tap.
    const engine::Color offColor = toggleImage->color;
    EXPECT_EQ(dialog->partnerLabel->text, "OFF");
    Tap(dialog->partnerToggle->gameObject());
    EXPECT_EQ(dialog->partnerLabel->text, "ON");
    EXPECT_NE(toggleImage->color.b, offColor.b) << "on and off are told apart by colour too";
    Tap(dialog->confirmButton->gameObject());
    RunFrames(1);
    EXPECT_EQ(world->FindObjectOfType<platform::ConsentDialog>(), nullptr);
    EXPECT_TRUE(UMPManager::isCMPConsent()) << "the ad partner was switched on";
    EXPECT_EQ(mediation->Count("InitializeSdk"), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The next start finds the answer stored.
    UMPManager::Instance()->CheckUMP([](bool) {});
    RunFrames(1);
    EXPECT_EQ(world->FindObjectOfType<platform::ConsentDialog>(), nullptr);
}

TEST_F(ConsentTest, UnderAgeDeclinesWithoutAskingFurther) {
    engine::Content::Install(*world);
    engine::Screen::SetSize(540, 960);
    platform::Consent::Install(std::make_unique<platform::ConsentDialogSdk>());
    StartCheck();
    auto* dialog = world->FindObjectOfType<platform::ConsentDialog>();
    ASSERT_NE(dialog, nullptr);
    // The first page alone decides here: the younger button stores the declined string, and the
    // ads facade is still started.
    Tap(dialog->youngerButton->gameObject());
    RunFrames(1);
    EXPECT_TRUE(UMPManager::isUserclickedDontConsent());
    EXPECT_EQ(PlayerPrefs::GetString("IABTCF_AddtlConsent"), platform::ConsentStrings::Declined);
    EXPECT_EQ(mediation->Count("InitializeSdk"), 1);
}

}  // namespace
