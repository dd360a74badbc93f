// The extra-powers offer and the two currency offers under a real popup manager.
#include <algorithm>

#include "MetaPopupsFixture.h"
#include "engine/content/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/CollectCurrencyManager.h"
#include "game/data/DataManager.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "meta/Popups/MetaHooks.h"
#include "meta/Popups/UIAdditionalPowersPopup.h"
#include "meta/Popups/UIGetMoreGemsPopup.h"
#include "meta/Popups/UIGetMoreGoldPopup.h"
#include "ui/Popups/PopupManager.h"

using namespace meta_testing;
using engine::GameObject;
using Names = std::vector<std::string>;

namespace {

// Sets up the popup layer and a ready video, then swaps the booster and sound hooks for recorders.
// The lambdas capture this fixture, so they must not outlive the test; the base TearDown puts the
// saved hooks back. A derived fixture that overrides TearDown has to call it.
class OfferPopupsTest : public MetaPopupsTest {
protected:
    void SetUp() override {
        MetaPopupsTest::SetUp();
        MakePopupManager();
        StartAds();
        MetaHooks::TimerBoosterGetPower = [this] { powers.push_back("timer"); };
        MetaHooks::MagnetBoosterGetPower = [this] { powers.push_back("magnet"); };
        MetaHooks::SpeedBoosterGetPower = [this] { powers.push_back("speed"); };
        MetaHooks::PlaySeparateSfx = [this] { ++separateSfx; };
    }
    Names powers;
    int separateSfx = 0;
};

// The free use is decided and spent in Show, not when the button is tapped. From then on the
// profile flag makes each showing offer the video button instead of the free one.
TEST_F(OfferPopupsTest, ExtraPowersAreFreeOnlyTheFirstTimeEverThenCostAVideo) {
    Profile& profile = Profile::Instance();
    const Names all{"timer", "magnet", "speed"};

    // The developer hook shows the offer; the first showing ever is the free one.
    Merrox::Framework::PopupManager::RequireInstance().TestPopup();
    ASSERT_TRUE(UIAdditionalPowersPopup::Instance);
    // The object is held separately because Instance empties as soon as the popup is claimed,
    // while the object stays active until its hide animation is over.
    GameObject* go = UIAdditionalPowersPopup::Instance->gameObject();
    EXPECT_EQ(go->name, std::string("UIAdditionBuffPopup"));
    EXPECT_TRUE(UIAdditionalPowersPopup::isFree);
    EXPECT_TRUE(profile.UseFreeThreeBooster()) << "spent on showing";
    EXPECT_TRUE(Child(go, "Panel/FreeButton")->activeSelf());
    EXPECT_FALSE(Child(go, "Panel/RewardButton")->activeSelf());
    RunFor(0.6);
    Tap(Child(go, "Panel/FreeButton"));
    EXPECT_EQ(powers, all);
    EXPECT_EQ(VideosShown(), 0);
    EXPECT_EQ(CountEvent("buff_all_level_1"), 1);
    EXPECT_FALSE(UIAdditionalPowersPopup::Instance) << "claiming closes the popup at once";
    RunFor(0.6);
    EXPECT_FALSE(go->activeSelf());

    // Later showings offer the video only; the popup closes before the video plays.
    struct Later {
        const char* name;
        bool watched;
        Names expected;
    };
    for (const Later& c : {Later{"ClosedEarly", false, {}}, Later{"Watched", true, all}}) {
        SCOPED_TRACE(c.name);
        powers.clear();
        // The count runs on across both cases, so each one compares with its own starting value.
        const int videos = VideosShown();
        UIAdditionalPowersPopup::Show();
        EXPECT_FALSE(UIAdditionalPowersPopup::isFree);
        EXPECT_FALSE(Child(go, "Panel/FreeButton")->activeSelf());
        EXPECT_TRUE(Child(go, "Panel/RewardButton")->activeSelf());
        EXPECT_FLOAT_EQ(Child(go, "Panel/RewardButton")->transform()->localScale().x, 0)
            << "the video button grows in";
        RunFor(0.6);
        EXPECT_FLOAT_EQ(Child(go, "Panel/RewardButton")->transform()->localScale().x, 1);
        Tap(Child(go, "Panel/RewardButton"));
        ASSERT_EQ(VideosShown(), videos + 1);
        EXPECT_EQ(Ads::Instance()->rewardPlacement, "buff_all");
        EXPECT_FALSE(UIAdditionalPowersPopup::Instance);
        EXPECT_TRUE(powers.empty()) << "nothing before the video pays";
        // The popup has already let go of Instance here, so the powers must be granted without
        // relying on it still being open.
        AnswerVideo(c.watched);
        RunFor(0.6);
        EXPECT_EQ(powers, c.expected);
    }
    // One event for the free claim and one for the watched video. The video closed early pays
    // nothing and logs nothing.
    EXPECT_EQ(CountEvent("buff_all_level_1"), 2);
    // The free claim, the early close and the watched video make 3, because the sound belongs to
    // the tap and not to the reward.
    EXPECT_EQ(separateSfx, 3) << "one per claim, paid or not";
}

// Closing claims nothing, yet the second showing is no longer free.
TEST_F(OfferPopupsTest, ClosingTheFirstExtraPowersOfferStillSpendsTheFreeUse) {
    UIAdditionalPowersPopup::Show();
    GameObject* go = UIAdditionalPowersPopup::Instance->gameObject();
    RunFor(0.6);
    Tap(Child(go, "Panel/CloseButton"));
    EXPECT_FALSE(UIAdditionalPowersPopup::Instance);
    RunFor(0.6);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(powers.empty());
    EXPECT_TRUE(Profile::Instance().UseFreeThreeBooster());
    UIAdditionalPowersPopup::Show();
    EXPECT_FALSE(UIAdditionalPowersPopup::isFree);
}

// The gold and gem offers: one video gives the table's amount through the fly-in, and the
// popup closes once it has landed.
struct CurrencyCase {
    const char* name;
    void (*show)();
    // Gives null once the popup has closed, which the frame loop below uses as its end condition.
    GameObject* (*popup)();
    const char* placement;
    // Amount and balance are functions because the table is filled before any test has built its
    // world. They look up the managers only when called inside a test.
    int (*amount)();
    int (*balance)();
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// CurrencyCase.
const CurrencyCase kCurrencies[] = {
    {"Gold", &UIGetMoreGoldPopup::Show,
     [] { return UIGetMoreGoldPopup::Instance ? UIGetMoreGoldPopup::Instance->gameObject() : nullptr; },
     "add_gold", [] { return DataManager::Instance()->MoreGoldAmount(); },
     [] { return Profile::Instance().CoinAmount(); }},
    {"Gems", &UIGetMoreGemsPopup::Show,
     [] { return UIGetMoreGemsPopup::Instance ? UIGetMoreGemsPopup::Instance->gameObject() : nullptr; },
     "add_gem", [] { return DataManager::Instance()->MoreGemAmount(); },
     [] { return Profile::Instance().GemAmount(); }},
};

// The fixture already derives from a test class, so the parameter comes in through
// WithParamInterface as a second base.
class CurrencyPopupTest : public OfferPopupsTest, public ::testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyPopupTest, OneWatchedVideoGivesTheAmountOnceAndClosesWhenItLanded) {
    const CurrencyCase c = GetParam();
    // With this component in the world the reward is paid through the fly-in. The next test leaves
    // it out and gets the amount at once.
    Create("GameUI")->AddComponent<CollectCurrencyManager>();
    const int amount = c.amount();
    // With an amount of 1 there would be no balance strictly between 0 and the total, and the
    // check for steps could not pass.
    ASSERT_GT(amount, 1);

    c.show();
    GameObject* go = c.popup();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Child(go, "Panel/Amount")->GetComponent<engine::Text>()->text, "+" + std::to_string(amount));
    GameObject* video = Child(go, "Panel/RewardButton");
    RunFor(0.6);

    // Closed early: nothing, and the offer stays.
    Tap(video);
    ASSERT_EQ(VideosShown(), 1);
    EXPECT_EQ(Ads::Instance()->rewardPlacement, c.placement);
    AnswerVideo(false);
    RunFor(2);
    EXPECT_EQ(c.balance(), 0);
    EXPECT_EQ(c.popup(), go);

    // Watched: the amount counts in over the fly-in, then the popup goes.
    Tap(video);
    ASSERT_EQ(VideosShown(), 2);
    AnswerVideo(true);
    // The two popups lock their button differently while the reward flies in: gold makes it
    // non-interactable, gems only turn its image grey.
    const bool gold = std::string(c.name) == "Gold";
    if (gold)
        EXPECT_FALSE(video->GetComponent<engine::Button>()->interactable);
    else
        EXPECT_EQ(video->GetComponent<engine::Image>()->color, GameSetting::Instance()->ButtonDisableColor);
    // Frame by frame: the balance climbs while the popup is up, and it closes on the last step.
    std::vector<int> seenWhileOpen;
    // The balance is noted before each frame, so the first entry is the one right after the reward
    // arrived. The limit of 300 frames turns a popup that never closes into a failure instead of a
    // hang.
    for (int frame = 0; frame < 300 && c.popup(); ++frame) {
        seenWhileOpen.push_back(c.balance());
        RunFrames(1);
    }
    ASSERT_EQ(c.popup(), nullptr) << "never closed";
    EXPECT_EQ(c.balance(), amount);
    EXPECT_EQ(seenWhileOpen.front(), 0);
    EXPECT_TRUE(std::is_sorted(seenWhileOpen.begin(), seenWhileOpen.end()));
    // Looks for at least one balance above 0 and below the total. A single jump from 0 to the full
    // amount would still be sorted, so the check above cannot tell the two apart.
    EXPECT_GT(
        std::count_if(seenWhileOpen.begin(), seenWhileOpen.end(), [&](int b) { return b > 0 && b < amount; }),
        0)
        << "counted in steps, not all at once";
    RunFor(0.6);
    EXPECT_FALSE(go->activeSelf());

    // Shown again: gold's button answers again; the gem button keeps its grey.
    c.show();
    // The popup object is reused between showings, so the button found in the first one is still
    // the right one to look at.
    if (gold)
        EXPECT_TRUE(video->GetComponent<engine::Button>()->interactable);
    else
        EXPECT_EQ(video->GetComponent<engine::Image>()->color, GameSetting::Instance()->ButtonDisableColor);
    RunFor(0.6);
    Tap(Child(go, "Panel/CloseButton"));
    EXPECT_EQ(c.popup(), nullptr);
    EXPECT_EQ(c.balance(), amount);
    EXPECT_EQ(VideosShown(), 2);
}

// There is no wait after the video: the single frame inside AnswerVideo is enough to pay the whole
// amount and close the popup.
TEST_P(CurrencyPopupTest, WithoutAFlyInTheAmountGoesStraightIntoTheProfile) {
    const CurrencyCase c = GetParam();
    c.show();
    RunFor(0.6);
    Tap(Child(c.popup(), "Panel/RewardButton"));
    AnswerVideo(true);
    EXPECT_EQ(c.balance(), c.amount());
    EXPECT_EQ(c.popup(), nullptr);
}

// The case name becomes the end of the test name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Currencies, CurrencyPopupTest, ::testing::ValuesIn(kCurrencies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
