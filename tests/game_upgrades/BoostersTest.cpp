// The home screen's booster buttons: earned once per scene by a rewarded video (or GetPower),
// joined by their hooks to the boosters, which apply to a real hole.
#include <gmock/gmock.h>

#include "UpgradesFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "game/hole/Hole.h"
#include "game/hole/HoleMagnet.h"
#include "game/hole/HoleMoving.h"
#include "game/hole/upgrades/Booster.h"
#include "game/hole/upgrades/UIRewardButton.h"
#include "engine/ui/Text.h"
#include "game/data/Profile.h"
#include "game/data/DataManager.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/tutorial/TutorialSwipe.h"
#include "meta/Popups/MetaHooks.h"

using namespace upgrades_test;

namespace {

// A booster button joined to its booster on the same object: the video hook applies it, the
// booster's caption goes to the label and its activation swaps the video badge for a check.
Json BoosterButton(const std::string& name, const std::string& button, const std::string& booster, float y) {
    // Hook targets start with the button's own name, and the part after the colon names a
    // component. For "Time" with "TimerBooster", self is "Time:TimerBooster" and the caption goes
    // to "Time/Label:CaptionText". Two buttons with the same name on one screen would make these
    // paths ambiguous.
    const std::string p = name + "/";
    const std::string self = name + ":" + booster;
    return Json{
        {"name", name},
        {"rect", RectAt(400, y, 170, 170)},
        {"components",
         Json::array(
             {Json{{"type", "Button"}}, Json{{"$type", "Image"}, {"sprite", "rounded"}},
              Json{{"type", button},
                   {"onWatchedVideoComplete", Json::array({Json{{"target", self}, {"method", "Performance"}},
                                                           Json{{"target", self}, {"method", "Active"}}})}},
              Json{{"type", booster},
                   {"onUpdateInfo",
                    Json::array({Json{{"target", p + "Label:CaptionText"}, {"method", "SetText"}}})},
                   {"onActive",
                    Json::array(
                        {Json{{"target", p + "AdBadge"}, {"method", "SetActive"}, {"argument", false}},
                         Json{{"target", p + "Check"}, {"method", "SetActive"}, {"argument", true}}})}}})},
        {"children",
         Json::array({Json{{"name", "Label"},
                           {"rect", RectAt(0, -50, 160, 40)},
                           {"components",
                            Json::array({Json{{"type", "Text"}, {"text", name}, {"raycastTarget", false}},
                                         Json{{"type", "CaptionText"}}})}},
                      Icon("AdBadge", "ad", 50, 50), [] {
                          // The check starts switched off and the video badge on, the reverse of
                          // what onActive sets. The lambda is called on the spot so that the icon
                          // can be changed before it joins the list of children.
                          Json check = Icon("Check", "check", 50, 50);
                          check["active"] = false;
                          return check;
                      }()})}};
}

// ---------------------------------------------------------------------------- boosters
class BoosterTest : public UpgradesTest {
protected:
    void SetUp() override {
        UpgradesTest::SetUp();
        world->System<PhysicsWorld>();  // the project's layer names, which the hole uses
        hole = Prefab::Instantiate("Hole/Hole")->GetComponent<Hole>();
        hole->transform()->setPosition(Vector3(0, 0, 0));
        // Each entry pairs a button type with its booster type on one object, so Find(name)
        // reaches both. The name also serves as the label's first text, which stays for a booster
        // that writes no caption.
        MakeScreen(Json::array({BoosterButton("Time", "UITimerBooster", "TimerBooster", 200),
                                BoosterButton("Magnet", "UIMagnetBooster", "MagnetBooster", 0),
                                BoosterButton("Speed", "UISpeedBooster", "SpeedBooster", -200)}));
        // The layout data does not name the hole, so the boosters get it once the screen exists.
        // This has to be done before a video is finished or GetPower is called, as both apply the
        // booster to it.
        for (const char* name : {"Time", "Magnet", "Speed"}) Find(name)->GetComponent<Booster>()->hole = hole;
    }
    // Looks the button up by its base type, so one helper serves all three kinds.
    UIRewardButton* ButtonOf(const std::string& name) { return Find(name)->GetComponent<UIRewardButton>(); }
    Hole* hole = nullptr;
};

TEST_F(BoosterTest, CaptionsAreWrittenWhenTheBoostersAreCreated) {
    EXPECT_EQ(TextOf("Time/Label"), "+10s");
    EXPECT_EQ(TextOf("Speed/Label"), "x1.5 Speed");
    EXPECT_EQ(TextOf("Magnet/Label"), "Magnet") << "the magnet has no caption";
}

TEST_F(BoosterTest, ATimeUpgradeShowsTheSecondsGainedAsAFloatingNumber) {
    engine::FloatingNumber* number = hole->timeEffectText.get();
    ASSERT_NE(number, nullptr);
    EXPECT_FALSE(number->gameObject()->activeSelf());
    Profile& profile = Profile::Instance();
    // Read before the level is raised, since the gain is the difference between two entries of the
    // table. If it gave 20 and then 25 seconds, the text would have to be "+5".
    const int before = DataManager::Instance()->GetRoundTime(profile.TimeLevel());
    profile.SetTimeLevel(profile.TimeLevel() + 1);
    const int gained = DataManager::Instance()->GetRoundTime(profile.TimeLevel()) - before;
    ASSERT_GT(gained, 0) << "the table gives the second level more time";
    // Raised by hand after the new level is stored, so that a listener reading the profile finds
    // that level.
    TimerUpgrade::OnTimeUpgradeSuccess.Invoke();
    EXPECT_TRUE(number->isShowing());
    EXPECT_EQ(number->text->text, "+" + std::to_string(gained));
    RunFor(1.5);
    EXPECT_FALSE(number->gameObject()->activeSelf()) << "it rises, fades and hides again";
}

TEST_F(BoosterTest, ATimeUpgradeKeepsTheFirstLevelsEndlessClockAndShowsNoGain) {
    // Puts the clock into its endless state first; the level and the event then follow as in the
    // test above, but must change neither the clock nor the floating number.
    hole->SetTime(TutorialSwipe::EndlessTime);
    Profile& profile = Profile::Instance();
    profile.SetTimeLevel(profile.TimeLevel() + 1);
    TimerUpgrade::OnTimeUpgradeSuccess.Invoke();
    EXPECT_EQ(hole->currentTime, static_cast<float>(TutorialSwipe::EndlessTime)) << "the round stays untimed";
    EXPECT_FALSE(hole->timeEffectText->isShowing()) << "no gain from forever pops up";
    RunFor(1);
    // The clock may have run down a little in that second, so it is held against the limit and not
    // against the value it started from.
    EXPECT_GT(hole->currentTime, Hole::EndlessClockAbove);
}

TEST(SpeedCaption, MultiplierHasAtMostOneDecimalAndNoLeadingZero) {
    // The value is rounded to one decimal and a zero on either side of the point is dropped: 1.25
    // gives "1.3", 3.04 rounds to 3.0 and gives "3", 0.5 gives ".5". For 0 both sides fall away
    // and the text is empty.
    const std::pair<float, const char*> cases[] = {{2, "2"},     {1.5f, "1.5"}, {1.25f, "1.3"}, {3.04f, "3"},
                                                   {0.5f, ".5"}, {10, "10"},    {0, ""}};
    for (auto [value, text] : cases) EXPECT_EQ(SpeedBooster::FormatMultiplier(value), text) << value;
}

TEST_F(BoosterTest, AWatchedVideoEarnsEachBoosterOnceAndAppliesItToTheHole) {
    // Kept from before the video, so that the ten seconds can be measured as a difference.
    const float clock = hole->currentTime;
    Tap("Time");
    ASSERT_EQ(mediation->Count("ShowRewardedAd"), 1);
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "buff_time");
    FinishVideo(true);
    UIRewardButton* time = ButtonOf("Time");
    EXPECT_TRUE(time->isEarned);
    EXPECT_FALSE(Find("Time")->GetComponent<Button>()->interactable);
    // The bonus is booked in full as soon as the video ends, while the clock is only checked after
    // a further 0.4 s, because the seconds are counted into it over time.
    EXPECT_EQ(hole->bonusTime, 10);
    EXPECT_FALSE(Shown("Time/AdBadge"));
    EXPECT_TRUE(Shown("Time/Check"));
    RunFor(0.4);
    EXPECT_FLOAT_EQ(hole->currentTime, clock + 10) << "the seconds are counted into the clock";

    // Earned: neither a tap nor a direct call shows a second video.
    Tap("Time");
    // The tap meets a button that no longer takes input. This call goes round the button, so here
    // the earned state itself has to refuse the video.
    time->GetWithAdReward();
    RunFrames(2);
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 1);
    EXPECT_EQ(hole->bonusTime, 10);

    Tap("Magnet");
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "buff_magnet");
    FinishVideo(true);
    EXPECT_TRUE(hole->holeMangent->IsBoosterOn());
    Tap("Speed");
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "buff_speed");
    FinishVideo(true);
    EXPECT_TRUE(hole->HoleMoving->usingBooster);
    // Each name is the placement followed by the level, here 7. The list has three entries, so the
    // repeated attempts on the time button sent nothing.
    EXPECT_EQ(Sent(), (Names{"buff_time_level_7", "buff_magnet_level_7", "buff_speed_level_7"}));
}

TEST_F(BoosterTest, AVideoThatDoesNotRewardLeavesTheButtonEarnable) {
    Tap("Magnet");
    // The video ends without a reward, and everything the reward would have changed is checked to
    // be as before: earned state, magnet, input and badge.
    FinishVideo(false);
    RunFrames(2);
    EXPECT_FALSE(ButtonOf("Magnet")->isEarned);
    EXPECT_FALSE(hole->holeMangent->IsBoosterOn());
    EXPECT_TRUE(Find("Magnet")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(Shown("Magnet/AdBadge"));
    // The count includes the unrewarded video, so this second one brings it to 2.
    Tap("Magnet");
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 2);
    FinishVideo(true);
    EXPECT_TRUE(hole->holeMangent->IsBoosterOn());
}

TEST_F(BoosterTest, GetPowerEarnsWithoutAVideoAndAgainOnAnEarnedButtonAppliesTheTimeTwice) {
    Tap("Time");
    // Earning the time booster first means that the hooks below meet one earned button and two
    // fresh ones.
    FinishVideo(true);
    ASSERT_EQ(hole->bonusTime, 10);
    // Remembered so that the checks after GetPower and after the last tap can show that no further
    // video was asked for.
    const int shown = mediation->Count("ShowRewardedAd");

    // As the extra-powers popup grants all three: through its hooks, which the live buttons hold.
    for (auto* hook : {&MetaHooks::TimerBoosterGetPower, &MetaHooks::MagnetBoosterGetPower,
                       &MetaHooks::SpeedBoosterGetPower}) {
        // Checked before the call: a hook is filled only while a live button holds it.
        ASSERT_TRUE(*hook);
        (*hook)();
    }
    // The time booster now stands at 10 from the video plus 10 from the hook, which makes 20.
    // GetPower does not look at the earned state, unlike the video path.
    RunFor(0.5);
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), shown);
    EXPECT_EQ(hole->bonusTime, 20) << "the time booster adds its seconds again";
    EXPECT_TRUE(hole->holeMangent->IsBoosterOn());
    EXPECT_TRUE(hole->HoleMoving->usingBooster);
    EXPECT_TRUE(ButtonOf("Magnet")->isEarned);
    // Without a video the button keeps taking taps, but it is earned, so a tap does nothing.
    EXPECT_TRUE(Find("Magnet")->GetComponent<Button>()->interactable);
    // On the video path the button stops taking input; here it still reacts, so only the earned
    // state holds the video back.
    Tap("Magnet");
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), shown);
    EXPECT_EQ(Sent(), (Names{"buff_time_level_7"})) << "GetPower sends no analytics";

    // Gone with the scene, the buttons let go of the hooks (the popup then applies directly).
    Destroy(screen);
    // Runs a frame so that the destruction has been carried out before the hooks are read.
    RunFrames(1);
    EXPECT_FALSE(MetaHooks::TimerBoosterGetPower);
    EXPECT_FALSE(MetaHooks::SpeedBoosterGetPower);
}

}  // namespace

namespace {

// The shipped home screen's booster column, entered as a preview scene enters it.
TEST_F(UpgradesTest, TheHomeScreensBoosterButtonsApplyTheirBoosters) {
    // This test uses the plain fixture, without the SetUp of BoosterTest, so it has to bring up
    // the physics system and the hole itself, in the same order.
    world->System<PhysicsWorld>();
    Hole* hole = Prefab::Instantiate("Hole/Hole")->GetComponent<Hole>();
    // The override makes the screen enter by itself. No line here calls EnterMenu, and the column
    // starts hidden, so without it the buttons would stay out of view.
    MakeScreen(
        Json::array({Json{{"prefab", "UI/HomeScreen"},
                          {"name", "HomeScreen"},
                          {"overrides", {{":UIAnimationsController", {{"enterMenuOnStart", true}}}}}}}));
    const std::string column = "HomeScreen/Home/Right/";
    // The shipped prefab holds no reference to this hole either, so it is handed to each booster
    // before the first tap.
    for (const char* name : {"TimeBooster", "MagnetBooster", "SpeedBooster"})
        Find(column + name)->GetComponent<Booster>()->hole = hole;
    RunFor(2);  // the column slides in

    EXPECT_EQ(TextOf(column + "TimeBooster/Label"), "+10s");
    EXPECT_EQ(TextOf(column + "SpeedBooster/Label"), "x1.5 Speed");
    // Only the two boosters that write a caption are measured; the text's preferred width may
    // equal the button's width but not exceed it.
    for (const char* name : {"TimeBooster", "SpeedBooster"})
        EXPECT_LE(Find(column + name + "/Label")->GetComponent<Text>()->preferredWidth(),
                  static_cast<RectTransform*>(Find(column + name)->transform())->sizeDelta().x)
            << name << ": the caption fits its button";
    const std::pair<const char*, const char*> boosters[] = {
        {"TimeBooster", "buff_time"}, {"MagnetBooster", "buff_magnet"}, {"SpeedBooster", "buff_speed"}};
    for (auto [name, placement] : boosters) {
        const std::string b = column + name;
        // The badge is checked before the tap as well, so its absence afterwards can be put down
        // to the finished video.
        EXPECT_TRUE(Shown(b + "/AdBadge"));
        Tap(b);
        // The placement is set by the tap, so it can be read while the video is still open.
        EXPECT_EQ(Ads::Instance()->rewardPlacement, placement);
        FinishVideo(true);
        EXPECT_FALSE(Shown(b + "/AdBadge")) << name;
        EXPECT_TRUE(Shown(b + "/Check")) << name;
    }
    // Read after all three videos, so this also shows that the later boosters added no seconds of
    // their own.
    EXPECT_EQ(hole->bonusTime, 10);
    EXPECT_TRUE(hole->holeMangent->IsBoosterOn());
    EXPECT_TRUE(hole->HoleMoving->usingBooster);
}

}  // namespace
