// The round's power bar on the shipped prefab, in the real gameplay scene: the full bar at
// (1 + increamentPowerProgress) x the level's power, the fill easing towards the swallowed
// share, and the marker of the best earlier attempt.
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GameSetting.h"
#include "game/data/PowerProgress.h"
#include "game/data/Profile.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/hole/ICollectable.h"
#include "game/level/Level.h"

using namespace engine;

namespace {

// Feeds made-up collectables to the bar and checks its total, fill, markers and saved best. The
// stub carries nothing of interest but its power and reaches the bar through the static
// Hole::OnItemCollect event, the route by which the bar learns of collected items. The bar adds up
// the power, writes a new best to the profile and raises its events for passing the leader and
// filling up. Level power, margin and earlier best are inputs that must be set before the bar is
// created.
struct Swallowed : ICollectable {
    explicit Swallowed(float p) : power(p) {}
    ::CollectItemType CollectItemType() const override { return ::CollectItemType::Army; }
    float CollectXp() const override { return 1; }
    int MoneyAmount() const override { return 0; }
    ::CollectVibrateLevel VibrateLevel() const override { return {}; }
    float Power() const override { return power; }
    void OnCollect(Hole*) override {}
    float power;
};

class PowerBarTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        // The scene supplies the controller, the level and the canvas that the helpers below rely
        // on, so it is loaded before anything else is looked up.
        SceneManager::LoadScene("Gameplay");
        ASSERT_NE(GameController::Instance(), nullptr);
        level = GameController::Instance()->Level();
        ASSERT_NE(level, nullptr);
    }
    // The bar as the round shows it; levelPower replaces the level's total when given.
    void ShowBar(int leader, int levelPower = -1) {
        // -1 stands for leaving the level alone. Zero cannot play that part, because a level with
        // no power is one of the tested cases.
        if (levelPower >= 0) level->TotalPower = levelPower;
        // Both inputs are written before the prefab is created, so the bar finds them whichever of
        // its start-up steps reads them.
        Profile::Instance().SetLeaderPowerNumber(leader);
        GameObject* go = Prefab::Instantiate("UI/PowerBar", world->Find("Canvas")->transform());
        bar = go->GetComponent<UIPowerProgress>();
        ASSERT_NE(bar, nullptr);
        // The counters are attached before the first frame, so an event raised that early would be
        // counted too.
        bar->onPassedLeadBoard.AddListener([this] { ++passedLeader; });
        bar->onFillMax.AddListener([this] { ++filledMax; });
        RunFrames(1);
    }
    void Swallow(float power) {
        // The fixture keeps each item alive for the whole test, since the event passes only a raw
        // pointer. When the vector grows it moves the owning pointers, not the items, so earlier
        // addresses stay valid.
        items.push_back(std::make_unique<Swallowed>(power));
        Hole::OnItemCollect.Invoke(items.back().get());
    }
    float MarkerX(const Ref<RectTransform>& m) const { return m->anchoredPosition().x; }

    Level* level = nullptr;
    UIPowerProgress* bar = nullptr;
    std::vector<std::unique_ptr<Swallowed>> items;
    int passedLeader = 0, filledMax = 0;
};

TEST_F(PowerBarTest, FullBarIsTheLevelsPowerPlusTheMarginRoundedHalfToEven) {
    struct Case {
        int levelPower;
        float margin;
        int total;
    };
    // 15 and 35 at the default 0.1 land on exact halves (16.5, 38.5) that float noise lifts.
    for (Case c : std::vector<Case>{
             {100, 0.1f, 110}, {5, 0.5f, 8}, {3, 0.5f, 4}, {0, 0.1f, 0}, {15, 0.1f, 16}, {35, 0.1f, 38}, {25, 0.1f, 28}}) {
        SCOPED_TRACE(std::to_string(c.levelPower) + " x " + std::to_string(1 + c.margin));
        GameSetting::Instance()->increamentPowerProgress = c.margin;
        ShowBar(0, c.levelPower);
        EXPECT_EQ(bar->totalPower, c.total);
        // Removes this case's bar before the next one is created, so that each case is read from
        // its own bar.
        engine::Destroy(bar->gameObject());
    }
    // The settings object is shared, so the default margin is put back for whatever uses it next.
    GameSetting::Instance()->increamentPowerProgress = 0.1f;
}

TEST_F(PowerBarTest, FirstAttemptHasNoLeaderMarkerAndSetsTheBest) {
    ShowBar(0, 100);
    // A stored best of 0 means there is no earlier attempt to mark.
    EXPECT_FALSE(bar->leaderPowerGroup->gameObject()->activeSelf());
    EXPECT_EQ(bar->currentPowerText->text, "0");
    EXPECT_EQ(bar->levelText->text, std::to_string(Profile::Instance().Level()));
    EXPECT_TRUE(bar->swords[0]->activeSelf()) << "level 1 has a battle";
    EXPECT_FALSE(bar->coins[0]->activeSelf());
    EXPECT_FLOAT_EQ(bar->currentPowerGroup->localScale().x, 0) << "pops in after 0.5 s";
    // Covers the half-second wait and leaves 0.6 s for the group to grow to full size.
    RunFor(1.1);
    EXPECT_NEAR(bar->currentPowerGroup->localScale().x, 1, 1e-3);

    Swallow(22);
    Swallow(11.5f);  // 33.5 shows and stores as 34 (halves to even)
    EXPECT_EQ(bar->currentPowerText->text, "34");
    EXPECT_EQ(Profile::Instance().LeaderPowerNumber(), 34);
    EXPECT_EQ(passedLeader, 0) << "no marker to pass";

    // The fill eases towards lerp(0.02, 1, 33.5 / 110) at one bar per second.
    const float target = 0.02f + 0.98f * 33.5f / 110;
    // Worked out, 33.5 / 110 is about 0.305 and the target about 0.318. The unrounded power is
    // used here, although the text shows 34.
    EXPECT_FLOAT_EQ(bar->fillRate, target);
    RunFor(0.1);
    // At one bar per second, 0.1 s fills a tenth. The tolerance of 0.02 is slightly more than one
    // frame's step of 0.017.
    EXPECT_NEAR(bar->CurrentFill(), 0.1f, 0.02f);
    RunFor(0.5);
    // By now 0.6 s have passed, well beyond the 0.318 s needed, and the fill must stop at the
    // target rather than run past it.
    EXPECT_FLOAT_EQ(bar->CurrentFill(), target);
    EXPECT_FLOAT_EQ(bar->fillProgressImage->fillAmount, target);
    EXPECT_NEAR(MarkerX(bar->currentPowerGroup), target * bar->MaxProgressWidth, 1e-3);
}

TEST_F(PowerBarTest, RetryShowsTheLeaderMarkerAndPassesItOnce) {
    ShowBar(57, 100);  // full at 110
    ASSERT_TRUE(bar->leaderPowerGroup->gameObject()->activeSelf());
    EXPECT_EQ(bar->leaderPowerText->text, "57");
    // The leader marker uses the plain share, 57 / 110 or about 0.518 of the width. It does not
    // get the 0.02 base that the fill and the current marker have.
    EXPECT_NEAR(MarkerX(bar->leaderPowerGroup), 57.0f / 110 * bar->MaxProgressWidth, 1e-3);

    Swallow(50);
    Swallow(7);  // level with the best: not past it
    // The sum is exactly 57 here. Passing needs strictly more, so a tie raises nothing and leaves
    // the stored best as it was.
    EXPECT_EQ(passedLeader, 0);
    EXPECT_EQ(Profile::Instance().LeaderPowerNumber(), 57);
    Swallow(3);
    EXPECT_EQ(passedLeader, 1);
    EXPECT_EQ(Profile::Instance().LeaderPowerNumber(), 60);
    Swallow(5);
    EXPECT_EQ(passedLeader, 1) << "once per round";
    // The event is spent, but the stored best keeps following the sum: 50 + 7 + 3 + 5 = 65.
    EXPECT_EQ(Profile::Instance().LeaderPowerNumber(), 65);
    EXPECT_EQ(filledMax, 0);
}

TEST_F(PowerBarTest, PowerBeyondTheTotalKeepsTheBarFullAndFillsMaxOnce) {
    ShowBar(500, 100);
    // The share would be 500 / 110, about 4.5 bar widths, and is held at 1.
    EXPECT_NEAR(MarkerX(bar->leaderPowerGroup), bar->MaxProgressWidth, 1e-3)
        << "a best beyond the bar sits at its end";
    Swallow(109);
    EXPECT_EQ(filledMax, 0);
    Swallow(1);
    // 109 + 1 reaches the total of 110 exactly. Filling counts at equality, unlike passing the
    // leader, which needs more.
    EXPECT_EQ(filledMax, 1);
    Swallow(300);
    EXPECT_EQ(filledMax, 1);
    EXPECT_FLOAT_EQ(bar->fillRate, 1);
    RunFor(1.2);
    EXPECT_FLOAT_EQ(bar->CurrentFill(), 1);
    EXPECT_NEAR(MarkerX(bar->currentPowerGroup), bar->MaxProgressWidth, 1e-3);
    // The fill and the marker stop at the end of the bar, but the number keeps the full sum of 109
    // + 1 + 300.
    EXPECT_EQ(bar->currentPowerText->text, "410");

    // A hidden bar (the round over) stops listening.
    bar->gameObject()->SetActive(false);
    Swallow(1000);
    // Had the bar still been subscribed, the sum would now read 1410.
    EXPECT_FLOAT_EQ(bar->collectedPower, 410);
}

}  // namespace
