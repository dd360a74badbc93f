// The home screen's upgrade buttons through real frames, real taps and the scriptable ad and
// analytics SDKs: prices, "AD" and "MAX LEVEL", paying once, upgrades by video, success events.
#include <gmock/gmock.h>

#include <functional>

#include "UpgradesFixture.h"
#include "engine/graphics/GraphicsSystem.h"
#include "game/hole/upgrades/SizeUpgrade.h"
#include "game/hole/upgrades/TimerUpgrade.h"
#include "game/hole/upgrades/XpUpgrade.h"

using namespace upgrades_test;

namespace {

// One upgrade frame as the home screen's bottom bar has it: level and description labels, an
// arrow, and a price button holding the coin and video icons and the price.
Json UpgradeFrame(const std::string& name, const std::string& type, float x) {
    // Component references carry the frame name, as in Size/PriceButton/Price, so three frames can
    // reuse the same child names.
    const std::string p = name + "/";
    return Json{
        {"name", name},
        {"rect", RectAt(x, -600, 320, 360)},
        {"components", Json::array({Json{{"type", type}, {"mButton", p + "PriceButton"}},
                                    Json{{"type", "UpgradeUI"},
                                         {"cointText", p + "PriceButton/Price"},
                                         {"levelText", p + "Level"},
                                         {"upgradeInfoText", p + "Info"},
                                         {"pricePanel", p + "PriceButton"},
                                         {"arrowAnimation", p + "Arrow"},
                                         {"adImage", p + "PriceButton/Ad"},
                                         {"coinImage", p + "PriceButton/Coin"}}})},
        {"children",
         Json::array({Label("Info", 120, "MORE"), Label("Level", -40), Icon("Arrow", "arrow", 130, 150),
                      Json{{"name", "PriceButton"},
                           {"rect", RectAt(0, -130, 280, 96)},
                           {"components", Json::array({Json{{"type", "Button"}},
                                                       Json{{"$type", "Image"}, {"sprite", "rounded"}}})},
                           {"children", Json::array({Icon("Coin", "coin", -100, 0), Icon("Ad", "ad", -100, 0),
                                                     Label("Price", 0)})}}})}};
}

// Puts the three upgrades side by side. Frames 320 wide and 340 apart leave a gap of 20, so a tap
// on one cannot land on its neighbour.
class UpgradeBarTest : public UpgradesTest {
protected:
    GameObject* MakeUpgradeBar() {
        return MakeScreen(
            Json::array({UpgradeFrame("Size", "SizeUpgrade", -340), UpgradeFrame("Timer", "TimerUpgrade", 0),
                         UpgradeFrame("Xp", "XpUpgrade", 340)}));
    }
};

// ---------------------------------------------------------------------------- upgrades
struct UpgradeCase {
    // Root name of the frame in the bar, and also the suffix of the test's name.
    const char* frame;
    // Text in front of the level number: level 1 of the first row reads SIZE LVL.1.
    const char* prefix;
    const char* placement;
    // The 7 is the profile's level from SetUp, not the upgrade's own level, so each step of one
    // upgrade sends the same name.
    const char* event;
    // Points at a static signal of the upgrade class; nothing is owned here.
    GameSignal* success;
    // A function rather than a number, so the profile is asked when the test checks and not when
    // the table is built at startup.
    std::function<int()> level;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of UpgradeCase.
// Without it a failing parameter is printed as raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* os) {
    *os << c.frame;
}

// The placement and event names do not follow the class names: Timer reports upgrade_time and Xp
// reports upgrade_power.
const UpgradeCase kUpgrades[] = {
    {"Size", "SIZE LVL.", "upgrade_size", "upgrade_size_level_7", &SizeUpgrade::OnSizeUpgradeSuccess,
     [] { return Profile::Instance().SizeLevel(); }},
    {"Timer", "TIMER LVL.", "upgrade_time", "upgrade_time_level_7", &TimerUpgrade::OnTimeUpgradeSuccess,
     [] { return Profile::Instance().TimeLevel(); }},
    {"Xp", "XP LVL.", "upgrade_power", "upgrade_power_level_7", &XpUpgrade::OnXpUpgradeSuccess,
     [] { return Profile::Instance().XpLevel(); }},
};

// Runs each TEST_P below once per row of kUpgrades: two bodies, three rows, six tests.
class UpgradeButtonTest : public UpgradeBarTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeButtonTest, CoinsBuyOneStepPerTapUntilTheLastLevelReadsMaxLevel) {
    const UpgradeCase& u = GetParam();
    // More than the 500 that all four steps cost, so the button stays on coins and no video is
    // offered.
    Profile::Instance().SetCoinAmount(1000);
    MakeUpgradeBar();
    int raised = 0;
    u.success->Add([&] { ++raised; });
    const std::string f = std::string(u.frame) + "/";

    EXPECT_EQ(TextOf(f + "Level"), std::string(u.prefix) + "1");
    EXPECT_EQ(TextOf(f + "PriceButton/Price"), "50");
    EXPECT_TRUE(Shown(f + "PriceButton/Coin"));
    EXPECT_FALSE(Shown(f + "PriceButton/Ad"));
    EXPECT_TRUE(Shown(f + "Arrow"));

    // The balance goes 1000, 950, 850, 700, 500.
    const int prices[] = {50, 100, 150, 200};
    int coins = 1000;
    for (int step = 0; step < 4; ++step) {
        Tap(f + "PriceButton");
        coins -= prices[step];
        // Stops the test at the first wrong balance, since each later step would be compared with
        // a sum that no longer fits.
        ASSERT_EQ(Coins(), coins) << "step " << step + 1 << " is charged once";
        // Levels count from 1 and step from 0, so the first tap (step 0) gives level 2.
        EXPECT_EQ(u.level(), step + 2);
        EXPECT_EQ(raised, step + 1);
    }
    EXPECT_EQ(TextOf(f + "Level"), "MAX LEVEL");
    EXPECT_FALSE(Shown(f + "PriceButton"));
    EXPECT_FALSE(Shown(f + "Info"));
    EXPECT_FALSE(Shown(f + "Arrow"));

    // At the top a click (the button is hidden, so from code) does nothing.
    Find(u.frame)->GetComponent<HoleUpgrade>()->OnUpgradeClick();
    RunFrames(2);
    // The four steps took 500 of 1000. The fifth price, 9999, is more than the balance, so the
    // checks below also rule out that the extra click opened a video.
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(u.level(), 5);
    EXPECT_EQ(raised, 4);
    EXPECT_EQ(mediation->Count("ShowRewardedAd"), 0);
    // Four copies of one name: one event per step and none for the extra click.
    EXPECT_EQ(Sent(), Names(4, u.event));
    // The other two buttons did not move.
    for (const UpgradeCase& other : kUpgrades) {
        // Compares addresses, not text. It works because u is a copy of a table row and its
        // pointer still leads to the same literal.
        if (other.frame != u.frame) {
            EXPECT_EQ(other.level(), 1) << other.frame;
        }
    }
}

TEST_P(UpgradeButtonTest, TooFewCoinsOfferTheStepForAVideoThatChargesNothing) {
    const UpgradeCase& u = GetParam();
    Profile::Instance().SetCoinAmount(30);
    MakeUpgradeBar();
    int raised = 0;
    u.success->Add([&] { ++raised; });
    const std::string f = std::string(u.frame) + "/";
    HoleUpgrade* button = Find(u.frame)->GetComponent<HoleUpgrade>();

    // 30 coins are less than the first price of 50, so the step is offered for a video.
    EXPECT_EQ(TextOf(f + "PriceButton/Price"), "AD");
    EXPECT_TRUE(Shown(f + "PriceButton/Ad"));
    EXPECT_FALSE(Shown(f + "PriceButton/Coin"));
    EXPECT_FALSE(button->CanUpgrade());

    // Earning coins switches the label at once.
    Profile::Instance().SetCoinAmount(50);
    // No frame runs between the balance change and this check, so the label has to be updated
    // within the SetCoinAmount call itself.
    EXPECT_EQ(TextOf(f + "PriceButton/Price"), "50");
    EXPECT_TRUE(Shown(f + "PriceButton/Coin"));
    EXPECT_FALSE(Shown(f + "PriceButton/Ad"));
    // 50 coins against a price of 50: having exactly enough counts.
    EXPECT_TRUE(button->CanUpgrade());
    Profile::Instance().SetCoinAmount(30);
    EXPECT_EQ(TextOf(f + "PriceButton/Price"), "AD");

    // A video closed early: nothing.
    Tap(f + "PriceButton");
    // Has to hold before FinishVideo, which fires its callbacks whether or not a video was opened.
    ASSERT_EQ(mediation->Count("ShowRewardedAd"), 1);
    EXPECT_EQ(Ads::Instance()->rewardPlacement, u.placement);
    FinishVideo(false);
    // Extra frames, so that an upgrade granted late would still be caught by the checks below.
    RunFrames(3);
    EXPECT_EQ(u.level(), 1);
    EXPECT_EQ(raised, 0);

    // A watched one: one step, the coins untouched.
    Tap(f + "PriceButton");
    // The count adds up over the test: the video closed early was the first.
    ASSERT_EQ(mediation->Count("ShowRewardedAd"), 2);
    FinishVideo(true);
    EXPECT_EQ(u.level(), 2);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(Coins(), 30);
    EXPECT_EQ(TextOf(f + "Level"), std::string(u.prefix) + "2");
    EXPECT_EQ(TextOf(f + "PriceButton/Price"), "AD");
    // Two videos but one event: the one closed early reports nothing.
    EXPECT_EQ(Sent(), Names{u.event});
}

// GoogleTest builds the test names from the returned text, so frame names must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Upgrades, UpgradeButtonTest, ::testing::ValuesIn(kUpgrades),
                         [](const auto& info) { return std::string(info.param.frame); });

TEST_F(UpgradeBarTest, ValueTablesAndPriceListsOfDifferentLengthsAreLoggedAndTheBarStillWorks) {
    DataManager& data = *DataManager::Instance();
    // Four prices against five size values, and below six time values against five prices: one
    // list too short, one too long. They are changed before the bar is built, because the messages
    // are expected as soon as it exists.
    data.upgradeSizeLevelCoins = {50, 100, 150, 200};
    data.timeLevels = {20, 23, 26, 29, 32, 35};
    data.upgradeXpLevelCoins = {50, 100};  // no value table: nothing to disagree with
    Profile::Instance().SetCoinAmount(500);
    MakeUpgradeBar();

    EXPECT_TRUE(log.Contains(LogLevel::Error, "SIZE UPGRADE LIST NOT MATCH WITH PRICES"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "TIME UPGRADE LIST NOT MATCH WITH PRICES"));
    // Exactly two, so the short XP price list adds no message of its own.
    EXPECT_EQ(log.Count("NOT MATCH WITH PRICES"), 2);
    // Two prices mean two levels, so a single step for 50 already reaches the top.
    Tap("Xp/PriceButton");
    EXPECT_EQ(TextOf("Xp/Level"), "MAX LEVEL") << "the price list alone sets the XP maximum";
    Tap("Size/PriceButton");
    EXPECT_EQ(Profile::Instance().SizeLevel(), 2);
    // 500 less 50 for XP and 50 for size.
    EXPECT_EQ(Coins(), 400);
}

TEST_F(UpgradeBarTest, TheSizeStepShakesTheCameraTheOthersDoNot) {
    Profile::Instance().SetCoinAmount(1000);
    Json bar = Json::array(
        {UpgradeFrame("Size", "SizeUpgrade", -340), UpgradeFrame("Timer", "TimerUpgrade", 0),
         Json{{"name", "Shake"}, {"components", Json::array({Json{{"type", "CameraImpulseSource"}}})}}});
    // Element 0 is the size frame, and its component 0 is the SizeUpgrade, not the UpgradeUI
    // beside it. Only this frame is given the impulse source.
    bar[0]["components"][0]["holeLevelupImpulse"] = "Shake";
    MakeScreen(bar);
    auto& graphics = world->System<GraphicsSystem>();
    // The timer goes first, while the impulse list is still empty; after a size step the list
    // could not show that the timer added nothing.
    Tap("Timer/PriceButton");
    EXPECT_TRUE(graphics.impulses().empty());
    Tap("Size/PriceButton");
    EXPECT_EQ(graphics.impulses().size(), 1u);
}

}  // namespace

namespace {

// The shipped home screen, entered as a preview scene enters it: its bottom bar's buttons.
TEST_F(UpgradesTest, TheHomeScreensBottomBarSellsTheThreeUpgrades) {
    // 120 coins take the bar through both kinds of offer: 50 for size leaves 70, 50 for time
    // leaves 20, and XP at 50 is then out of reach.
    Profile::Instance().SetCoinAmount(120);
    MakeScreen(
        Json::array({Json{{"prefab", "UI/HomeScreen"},
                          {"name", "HomeScreen"},
                          {"overrides", {{":UIAnimationsController", {{"enterMenuOnStart", true}}}}}}}));
    RunFor(2);  // the bar slides in
    int sized = 0, timed = 0;
    SizeUpgrade::OnSizeUpgradeSuccess.Add([&] { ++sized; });
    TimerUpgrade::OnTimeUpgradeSuccess.Add([&] { ++timed; });
    const std::string bar = "HomeScreen/Home/Bottom/";

    EXPECT_EQ(TextOf(bar + "SizeUpgrade/Level"), "SIZE LVL.1");
    EXPECT_EQ(TextOf(bar + "TimeUpgrade/Level"), "TIMER LVL.1");
    EXPECT_EQ(TextOf(bar + "XpUpgrade/Level"), "XP LVL.1");
    EXPECT_EQ(TextOf(bar + "XpUpgrade/PriceButton/Price"), "50");
    Tap(bar + "SizeUpgrade/PriceButton");
    EXPECT_EQ(sized, 1);
    EXPECT_EQ(Coins(), 70);
    EXPECT_EQ(TextOf(bar + "SizeUpgrade/Level"), "SIZE LVL.2");
    // The second size step costs 100 and only 70 coins are left, while the first time step at 50
    // is still affordable.
    EXPECT_EQ(TextOf(bar + "SizeUpgrade/PriceButton/Price"), "AD");
    EXPECT_TRUE(Shown(bar + "SizeUpgrade/PriceButton/Ad"));
    EXPECT_EQ(TextOf(bar + "TimeUpgrade/PriceButton/Price"), "50") << "every button follows the balance";

    Tap(bar + "TimeUpgrade/PriceButton");
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(Coins(), 20);
    EXPECT_EQ(TextOf(bar + "XpUpgrade/PriceButton/Price"), "AD");
    Tap(bar + "XpUpgrade/PriceButton");
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "upgrade_power");
    // The XP step is paid by the video, so the balance stays at 20.
    FinishVideo(true);
    EXPECT_EQ(Profile::Instance().XpLevel(), 2);
    EXPECT_EQ(Coins(), 20);
}

}  // namespace
