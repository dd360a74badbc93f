// The skill cards before a battle: the draw, the prices of the first levels, buying with coins
// or a video, the refuse button's rules and the hand-over to the fight.
#include <set>

#include "SkillsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Helpers/URandom.h"
#include "game/data/Profile.h"
#include "game/skills/UISkill.h"
#include "game/skills/UISkillSelection.h"
#include "game/skills/UISkillSelectionPopup.h"
#include "meta/Tutorial/PopupTutorial.h"
#include "services/Ads.h"

using namespace skills_testing;

namespace {

// Checks the draw alone, without a popup or a world: a seeded generator goes in and a list of
// distinct skills comes out.
TEST(SkillDeal, DrawsDistinctEntriesAndReachesBothEndsOfTheList) {
    const std::vector<SkillName> skills = {SkillName::Meteor, SkillName::IceFreeze, SkillName::ThunderStrike,
                                           SkillName::CallForBackup, SkillName::CallForBackup2};
    std::set<SkillName> firstPicks;
    // Each round builds a new generator from its own seed, so a failing draw can be repeated from
    // the seed in the message.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        URandom random(seed);
        const auto dealt = UISkillSelectionPopup::DealSkills(random, skills, 3);
        ASSERT_EQ(dealt.size(), 3u);
        // Putting the three dealt skills into a set drops repeats, so a size of 3 proves that no
        // skill was dealt twice.
        EXPECT_EQ(std::set<SkillName>(dealt.begin(), dealt.end()).size(), 3u) << "seed " << seed;
        firstPicks.insert(dealt.front());
    }
    // Over 200 seeds all five skills must have come first at least once. A random range that
    // stopped one short at either end would leave this at 4.
    EXPECT_EQ(firstPicks.size(), skills.size()) << "the first and the last entry can both come first";

    // The boundary case asks for as many cards as there are skills, so the draw has to use up the
    // whole list without repeating one.
    URandom random(7);
    auto all = UISkillSelectionPopup::DealSkills(random, skills, 5);
    EXPECT_EQ(std::set<SkillName>(all.begin(), all.end()).size(), 5u);
}

class SkillSelectionTest : public SkillsTest {
protected:
    // Sets the level in the profile as well as in the level data before the popup opens. The
    // assertion at the end only leaves this helper, not the calling test, so a test goes on after
    // a failure here.
    void Open(int level, std::vector<SkillName> skills, int spawnLimit) {
        Profile::Instance().SetLevel(level);
        LevelData data;
        data.levelID = level;
        data.skills = std::move(skills);
        data.spawnLimit = spawnLimit;
        // The callback stands in for the start of the battle: it only counts, so a test can see
        // whether the fight began, and that it began once.
        UISkillSelectionPopup::Show(data, [this] { ++fights; });
        ASSERT_TRUE(UISkillSelectionPopup::Instance);
    }
    UISkillSelectionPopup& Popup() { return *UISkillSelectionPopup::Instance; }
    // Returns a snapshot of the cards still on offer. A taken card leaves the popup's list, so
    // indexes shift after each purchase and the list has to be fetched again.
    std::vector<UISkillSelection*> Cards() {
        std::vector<UISkillSelection*> out;
        for (auto& c : Popup()._selectList) out.push_back(c.get());
        return out;
    }
    // Looks at the whole parent chain: a button that is active itself but sits under an inactive
    // object does not count as shown.
    static bool Shows(const engine::Ref<engine::Button>& b) { return b && b->gameObject()->activeInHierarchy(); }
    // 'B' buy button, 'A' ad button, '?' neither or both.
    static char Offer(const UISkillSelection* c) {
        const bool buy = Shows(c->buyButton), ad = Shows(c->adRewardButton);
        return buy && !ad ? 'B' : ad && !buy ? 'A' : '?';
    }
    // The button counts as offered only when it is active, accepts taps and has fully faded in.
    // The 0.99 leaves room for rounding at the end of the fade.
    bool RefuseOffered() {
        engine::Button* refuse = Popup().refuseButton.get();
        const auto* look = refuse->gameObject()->GetComponent<engine::Image>();
        return refuse->gameObject()->activeInHierarchy() && refuse->interactable && look && look->color.a > 0.99f;
    }
    int fights = 0;
};

// Level 5 with an empty purse: the three cards start out free, and taking one turns the two that
// are left into video offers.
TEST_F(SkillSelectionTest, EarlyLevelsDealFreeCardsAndAfterTheFirstTheRestAreVideoOnly) {
    Profile::Instance().SetIsFirstTimeBuySkillTutorialComplete(true);
    Open(5, {SkillName::Meteor, SkillName::IceFreeze, SkillName::ThunderStrike}, 3);
    ASSERT_EQ(Cards().size(), 3u);
    for (UISkillSelection* c : Cards()) {
        SCOPED_TRACE(c->gameObject()->name);
        // The fixture gives thunder a price of 300 and freeze 800. Opening the popup at this level
        // sets the price on the shared skill object itself, not just on the label.
        EXPECT_EQ(c->skillBase->price, 0) << "the registry's skill is free for the rest of the level";
        EXPECT_EQ(c->priceText->text, "FREE");
        EXPECT_EQ(Offer(c), 'B') << "with 0 coins";
        EXPECT_FLOAT_EQ(c->childRect->anchoredPosition().y, -1300) << "starts below the screen";
    }
    EXPECT_EQ(Cards()[0]->gameObject()->name, engine::EnumName(Cards()[0]->skillBase->skillName) + " Skill");
    RunFor(0.75);
    for (UISkillSelection* c : Cards()) EXPECT_NEAR(c->childRect->anchoredPosition().y, 0, 0.5f);

    ASSERT_TRUE(Popup().refuseLabel);
    EXPECT_EQ(Popup().refuseLabel->text, "NO, THANKS");
    UISkillSelection* first = Cards()[0];
    // The name is read before the tap, to be compared with the button that the purchase adds to
    // the battle row.
    const SkillName taken = first->skillBase->skillName;
    Tap(first->buyButton->gameObject());
    EXPECT_EQ(Popup().refuseLabel->text, "FIGHT!") << "with a skill in hand the button no longer refuses";
    EXPECT_EQ(Row().SkillCount(), 1);
    EXPECT_EQ(Row()._skillList[0]->_skillBase->skillName, taken);
    ASSERT_EQ(Cards().size(), 2u);
    for (UISkillSelection* c : Cards()) EXPECT_EQ(Offer(c), 'A') << "video only after the first card";
    // Two cards are still open, so taking the first must not start the battle yet.
    EXPECT_EQ(fights, 0);
}

// Follows 600 coins through two cards: freeze at 800 is out of reach and offers a video, thunder
// at 300 can be bought and leaves 300.
TEST_F(SkillSelectionTest, CoinsBuyACardTheShortVideoOnlyWhenShortAndTheLastCardStartsTheFight) {
    Profile::Instance().SetIsFirstTimeBuySkillTutorialComplete(true);
    Profile::Instance().SetCoinAmount(600);
    StartAds();
    Open(8, {SkillName::IceFreeze, SkillName::ThunderStrike}, 2);
    RunFor(0.7);
    UISkillSelection* freeze = nullptr;
    UISkillSelection* thunder = nullptr;
    // The deal order is random, so the cards are told apart by skill name. The conditional yields
    // one of the two pointers as the target of the assignment.
    for (UISkillSelection* c : Cards())
        (c->skillBase->skillName == SkillName::IceFreeze ? freeze : thunder) = c;
    ASSERT_TRUE(freeze && thunder);
    EXPECT_EQ(freeze->priceText->text, "800");
    EXPECT_EQ(Offer(freeze), 'A') << "600 coins do not cover 800";
    EXPECT_EQ(Offer(thunder), 'B');

    Tap(thunder->buyButton->gameObject());
    EXPECT_EQ(Profile::Instance().CoinAmount(), 300);
    EXPECT_EQ(CountEvent("skill_thunder_gold"), 1);
    // The button goes dead at the moment of purchase, before its shrinking ends, so a second tap
    // cannot pay twice.
    EXPECT_FALSE(thunder->buyButton->interactable);
    // Gives the closing animation time to finish: the tick has filled and the buy button has
    // switched itself off.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(thunder->greenTickImage->fillAmount, 1);
    EXPECT_FALSE(thunder->buyButton->gameObject()->activeSelf()) << "shrunk away, its price with it";

    Tap(freeze->adRewardButton->gameObject());
    ASSERT_EQ(VideosShown(), 1);
    EXPECT_EQ(Ads::Instance()->rewardPlacement, "skill_freeze");
    // False answers the video as closed before its reward. The card stays open, so the same button
    // can be tapped again below.
    AnswerVideo(false);
    EXPECT_FALSE(freeze->IsTaken()) << "a video closed early takes nothing";
    EXPECT_EQ(fights, 0);

    Tap(freeze->adRewardButton->gameObject());
    AnswerVideo(true);
    EXPECT_TRUE(freeze->IsTaken());
    EXPECT_EQ(fights, 1) << "the last card starts the fight at once";
    // The row holds the skills in the order they were taken, not the order they were dealt:
    // thunder was bought first, freeze came from the video.
    ASSERT_EQ(Row().SkillCount(), 2);
    EXPECT_EQ(Row()._skillList[0]->_skillBase->skillName, SkillName::ThunderStrike) << "in the order taken";
    EXPECT_EQ(Row()._skillList[1]->_skillBase->skillName, SkillName::IceFreeze);
    // The balance is still the 300 left after thunder, so the video card cost no coins.
    EXPECT_EQ(Profile::Instance().CoinAmount(), 300);
    EXPECT_FALSE(UISkillSelectionPopup::Instance);
}

// One row of the table below: the level and tutorial state going in, and whether the refuse button
// may appear.
struct RefuseCase {
    const char* name;
    int level;
    bool purchaseTutorialDone;
    bool refuseOffered;
};

class RefuseButtonTest : public SkillSelectionTest, public ::testing::WithParamInterface<RefuseCase> {};

// Both branches have to end in a fight, either through the refuse button or by taking every card,
// so no row leaves the player stuck.
TEST_P(RefuseButtonTest, TheRefuseButtonFollowsTheLevelAndThePurchaseTutorial) {
    const RefuseCase c = GetParam();
    Profile::Instance().SetIsFirstTimeBuySkillTutorialComplete(c.purchaseTutorialDone);
    Open(c.level, {SkillName::Meteor, SkillName::ThunderStrike}, 2);
    // At 1.5 s the button must still be held back even where it is allowed. The second look comes
    // after 3.5 s in all.
    RunFor(1.5);
    EXPECT_FALSE(RefuseOffered()) << "never before its wait";
    if (!c.purchaseTutorialDone) {
        ASSERT_TRUE(PopupTutorial::Instance) << "the hand shows the first card's buy button";
        EXPECT_EQ(PopupTutorial::Instance->LiftedElement(), Cards()[0]->buyButton->transform());
        EXPECT_FALSE(PopupTutorial::Instance->bg->gameObject()->activeSelf()) << "without a background";
    }
    RunFor(2);
    EXPECT_EQ(RefuseOffered(), c.refuseOffered);
    if (c.refuseOffered) {
        Tap(Popup().refuseButton->gameObject());
        EXPECT_EQ(fights, 1);
        // Refusing starts the battle with an empty skill row.
        EXPECT_EQ(Row().SkillCount(), 0);
        EXPECT_FALSE(UISkillSelectionPopup::Instance);
        return;
    }
    // Without a way out the fight starts once every card is taken.
    Tap(Cards()[0]->buyButton->gameObject());
    if (!c.purchaseTutorialDone) {
        // Buying the card the hand points at completes the tutorial and closes its popup.
        EXPECT_TRUE(Profile::Instance().IsFirstTimeBuySkillTutorialComplete());
        EXPECT_FALSE(PopupTutorial::Instance);
    }
    // One of the two cards is still open, so the battle has to wait.
    EXPECT_EQ(fights, 0);
    StartAds();
    // The card just taken has left the list, so index 0 is now the second card, which is offered
    // for a video only.
    Tap(Cards()[0]->adRewardButton->gameObject());
    AnswerVideo(true);
    EXPECT_EQ(fights, 1);
}

// The rows differ from the last one by one condition each: level 4 with the tutorial pending and
// level 3 with it done both withhold the button, level 4 with it done shows it. The lambda turns
// each row's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Levels, RefuseButtonTest,
                         ::testing::Values(RefuseCase{"PurchaseTutorialPending", 4, false, false},
                                           RefuseCase{"Level3", 3, true, false},
                                           RefuseCase{"Level4", 4, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
