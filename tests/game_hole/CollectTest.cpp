// Swallowing through the real physics, what each kind of item gives, and growth by XP.
#include "HoleFixture.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/DataManager.h"
#include "game/data/Profile.h"
#include "game/hole/BaseCollectItem.h"
#include "game/hole/HoleGenerator.h"
#include "game/hole/HoleMagnet.h"
#include "game/hole/HoleUI.h"

using namespace hole_testing;
using engine::Vector3;

namespace {

class CollectTest : public HoleRoundTest {};

// An item of a fixed XP, swallowed by hand (growth does not depend on how it fell in).
class XpItem : public BaseCollectItem {
    ENGINE_COMPONENT(XpItem)
public:
    float xp = 3;
    int collects = 0;
    ::CollectItemType CollectItemType() const override { return ::CollectItemType::Army; }
    float CollectXp() const override { return xp; }
    ::CollectVibrateLevel VibrateLevel() const override { return ::CollectVibrateLevel::One; }
    int MoneyAmount() const override { return 0; }
    int GemAmount() const override { return 0; }
    float Power() const override { return 0; }
    void OnCollect(Hole*) override { ++collects; }
};

XpItem* NewXpItem(engine::World& w, float xp) {
    auto* item = w.CreateGameObject("XpItem")->AddComponent<XpItem>();
    item->xp = xp;
    return item;
}

TEST_F(CollectTest, WhatFitsTheOpeningFallsInOnceAndTheWideOneWaitsForGrowth) {
    ClearLevel();
    const Vector3 at = HolePos();
    // The opening starts 2 across (sides 1.9 apart); a tank of scale 1.2 is 1.9 x 2.5 and 1.3 high.
    Unit* ninja = AddUnit("Ninja", at + Vector3(3, 0, 0));
    Unit* tank = AddUnit("Tank", at + Vector3(-0.3f, 0, 0.2f), 1.2f);
    int raised = 0;
    Hole::OnItemCollect.Add([&](ICollectable*) { ++raised; });
    StartRound();

    // The soldier away from the hole stands where it was.
    RunFor(2.0);
    EXPECT_EQ(CountCollected(ninja), 0);
    EXPECT_NEAR(ninja->transform()->position().y, 0, 0.05f);
    EXPECT_EQ(CountCollected(tank), 0) << "wider than the opening";
    EXPECT_GT(tank->transform()->position().y, -0.5f) << "it rests on the rim";

    // Brought over the soldier: it drops in and is swallowed exactly once.
    hole()->transform()->setPosition(ninja->transform()->position());
    ASSERT_TRUE(RunUntil([&] { return CountCollected(ninja) > 0; }, 180)) << "the soldier never fell in";
    RunFor(1.5);
    EXPECT_EQ(CountCollected(ninja), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(ninja->IsCollected);
    EXPECT_LT(ninja->transform()->position().y, -3.0f) << "it fell through";

    // Back at the tank: two growth steps are not enough; four are (the opening's sides then
    // stand 3.3 apart, more than the tank's diagonal).
    hole()->transform()->setPosition(at);
    for (int step = 1; step <= 4; ++step) {
        RunFor(1.0);
        EXPECT_EQ(CountCollected(tank), 0) << "at step " << step - 1;
        hole()->HoleUpLevelSize();
    }
    ASSERT_TRUE(RunUntil([&] { return CountCollected(tank) > 0; }, 300))
        << "the tank stayed at y=" << tank->transform()->position().y << " with the hole "
        << hole()->CurrentSize();
    RunFor(1.0);
    EXPECT_EQ(CountCollected(tank), 1);
    EXPECT_EQ(raised, 2);
}

TEST_F(CollectTest, ThePullDrawsInWhatIsBesideTheOpeningOnlyDuringTheRoundAndReachesFartherWithTheMagnet) {
    ClearLevel();
    const int army = engine::LayerMask::NameToLayer("Army"),
              falling = engine::LayerMask::NameToLayer("ArmyFalling");
    const Vector3 at = HolePos();
    // Beside the opening (its sides are 0.95 from the centre): inside the switch volume and the pull's reach.
    Unit* beside = AddUnit("Ninja", at + Vector3(1.25f, 0, 0));
    // Beyond the pull's reach of size / 2, within the magnet booster's 2 more.
    Unit* far = AddUnit("Ninja", at + Vector3(0, 0, 2.6f));
    RunFor(2.0);  // still in the menu
    EXPECT_EQ(beside->gameObject()->layer(), falling) << "switched to rest on the hole's ground";
    EXPECT_FALSE(beside->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(CountCollected(beside), 0) << "no pull outside the round";
    EXPECT_NEAR(beside->transform()->position().x, at.x + 1.25f, 0.05f);

    StartRound();
    ASSERT_TRUE(RunUntil([&] { return CountCollected(beside) > 0; }, 150)) << "the pull should draw it in";
    RunFor(2.0);
    EXPECT_EQ(CountCollected(far), 0) << "out of reach";
    EXPECT_TRUE(far->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(far->gameObject()->layer(), army);

    hole()->ActiveMagnet();
    HoleMagnet* magnet = hole()->holeMangent.get();
    ASSERT_TRUE(magnet->IsBoosterOn());
    EXPECT_TRUE(magnet->boosterFX->activeSelf());
    EXPECT_NEAR(magnet->boosterFX->transform()->localScale().x, 2 * (hole()->CurrentSize() / 2 + 2), 1e-4f);
    RunFor(0.1);
    EXPECT_FALSE(far->GetComponent<engine::Rigidbody>()->isKinematic())
        << "within the magnet's reach: pulled";
    EXPECT_EQ(magnet->PulledCount(), 1);
}

TEST_F(CollectTest, WhatTheHoleLeavesBesideItGoesBackToTheMapsLayer) {
    ClearLevel();
    const Vector3 at = HolePos();
    Unit* tank = AddUnit("Tank", at + Vector3(1.4f, 0, 0), 1.2f);
    RunFor(1.0);
    ASSERT_EQ(tank->gameObject()->layer(), engine::LayerMask::NameToLayer("ArmyFalling"));
    hole()->transform()->setPosition(at + Vector3(-8, 0, 0));
    RunFor(1.0);
    EXPECT_EQ(tank->gameObject()->layer(), engine::LayerMask::NameToLayer("Army"));
    EXPECT_NEAR(tank->transform()->position().y, 0, 0.05f) << "on the map's ground";
}

// A soldier that tipped at the rim and was left behind, shoved along the field as a topple
// leaves it: it comes to rest and sleeps, instead of sliding on while nothing moves it.
TEST_F(CollectTest, ASoldierLeftLyingBesideTheHoleComesToRest) {
    ClearLevel();
    const Vector3 at = HolePos();
    Unit* soldier = AddUnit("Ninja", at + Vector3(1.2f, 0, 0));
    RunFor(0.5);
    auto* body = soldier->GetComponent<engine::Rigidbody>();
    ASSERT_FALSE(body->isKinematic()) << "the opening made it dynamic";
    hole()->transform()->setPosition(at + Vector3(-10, 0, 0));
    RunFor(0.2);
    ASSERT_EQ(soldier->gameObject()->layer(), engine::LayerMask::NameToLayer("Army"));
    body->setVelocity(Vector3(3, 0, 0));
    body->setAngularVelocity(Vector3(0, 0, -6));
    RunFor(1.5);
    const Vector3 rest = soldier->transform()->position();
    EXPECT_TRUE(body->IsSleeping());
    RunFor(2);
    EXPECT_LT(glm::length(soldier->transform()->position() - rest), 0.01f) << "lies still";
    EXPECT_LT(rest.x - (at.x + 1.2f), 2.0f) << "slowed by the field, not carried off";

    // The hole coming back wakes it and leaves it to the opening: lying still over it, it is
    // not put to sleep again.
    hole()->transform()->setPosition(Vector3(rest.x, at.y, rest.z));
    RunFor(1);
    EXPECT_EQ(soldier->gameObject()->layer(), engine::LayerMask::NameToLayer("ArmyFalling"));
    EXPECT_FALSE(body->IsSleeping());
}

TEST_F(CollectTest, GemBoysBankTheirGemsAtOnceAndMoneyItemsOnlyTheBonusCounter) {
    ClearLevel();
    Profile& profile = Profile::Instance();
    profile.SetGemAmount(7);
    profile.SetCoinAmount(100);
    const int coinsBefore = GameController::LevelRewardBonus;
    Unit* gemBoy = AddUnit("GemBoy", HolePos(), 1, 4242);
    StartRound();

    ASSERT_TRUE(RunUntil([&] { return CountCollected(gemBoy) > 0; }, 300)) << "the gem boy never fell in";
    EXPECT_EQ(profile.GemAmount(), 7 + gemBoy->GemAmount()) << "banked at the moment of swallowing";
    EXPECT_EQ(gemBoy->GemAmount(), 5);
    const auto& taken = profile.CollectedGemBoyIds();
    EXPECT_NE(std::find(taken.begin(), taken.end(), 4242), taken.end()) << "remembered for later loads";
    EXPECT_EQ(GameController::LevelRewardBonus, coinsBefore);

    MoneyItem* coins = AddMoney("CoinPile", HolePos() + Vector3(0.2f, 0, 0));
    ASSERT_TRUE(RunUntil([&] { return CountCollected(coins) > 0; }, 300)) << "the coins never fell in";
    EXPECT_TRUE(coins->IsCollected);
    EXPECT_EQ(GameController::LevelRewardBonus, coinsBefore + coins->MoneyAmount());
    EXPECT_EQ(gc()->BonusCoinText(), std::to_string(coinsBefore + coins->MoneyAmount()));
    EXPECT_EQ(profile.CoinAmount(), 100) << "paid out later by the reward";
    EXPECT_EQ(profile.GemAmount(), 12);
}

TEST_F(CollectTest, XpCarriesOverEachStepAndTheLastThresholdRepeats) {
    ClearLevel();
    DataManager& data = *DataManager::Instance();
    data.nextLevelInGameXps = {5, 10};
    const float start = hole()->startSize;
    // Each item gives 3 XP; every growth animation ends before the next step is due.
    struct Step {
        int items;  // swallowed so far
        int steps;  // RunTimeLevelIndex after it
        float xp;   // collectedXp after it
    } expected[] = {{1, 0, 3}, {2, 1, 1}, {3, 1, 4}, {4, 1, 7},  {5, 2, 0},  {6, 2, 3},
                    {7, 2, 6}, {8, 2, 9}, {9, 3, 2}, {10, 3, 5}, {11, 3, 8}, {12, 4, 1}};
    for (const Step& s : expected) {
        SCOPED_TRACE(testing::Message() << "item " << s.items);
        hole()->Collect(NewXpItem(*world, 3));
        EXPECT_EQ(hole()->RunTimeLevelIndex, s.steps);
        EXPECT_NEAR(hole()->collectedXp, s.xp, 1e-4f);
        EXPECT_EQ(static_cast<int>(hole()->collectedItems.size()), s.items);
        RunFor(0.6);
        EXPECT_FALSE(hole()->scalingSize);
        EXPECT_NEAR(hole()->CurrentSize(), start + data.GetGrowthSize(s.steps), 1e-4f)
            << "the growth table's size";
    }
    EXPECT_NEAR(hole()->holeUI->DisplayFillRateAmount(), 0.1f, 1e-3f) << "the bar shows 1 of 10";
}

TEST_F(CollectTest, AStepDueDuringTheGrowthAnimationFollowsWhenItEnds) {
    ClearLevel();
    DataManager::Instance()->nextLevelInGameXps = {5, 10};
    for (int i = 0; i < 5; ++i) hole()->Collect(NewXpItem(*world, 3));  // 15 XP at once
    EXPECT_EQ(hole()->RunTimeLevelIndex, 1);
    EXPECT_TRUE(hole()->scalingSize);
    EXPECT_NEAR(hole()->collectedXp, 10, 1e-4f) << "held for the next step";
    RunFor(0.55);
    EXPECT_EQ(hole()->RunTimeLevelIndex, 2) << "taken when the first animation completed";
    EXPECT_NEAR(hole()->collectedXp, 0, 1e-4f);
    RunFor(0.6);
    EXPECT_FALSE(hole()->scalingSize);
    EXPECT_EQ(hole()->RunTimeLevelIndex, 2);
}

TEST_F(CollectTest, TheXpUpgradeAddsATenthPerItemForEachLevelAboveOne) {
    ClearLevel();
    DataManager::Instance()->nextLevelInGameXps = {1000};
    struct Case {
        int xpLevel;
        float itemXp, gained;
    } cases[] = {{1, 1, 1}, {3, 1, 1.2f}, {2, 0, 0.1f}, {5, 3, 3.4f}};
    for (const Case& c : cases) {
        Profile::Instance().SetXpLevel(c.xpLevel);
        const float before = hole()->collectedXp;
        XpItem* item = NewXpItem(*world, c.itemXp);
        hole()->Collect(item);
        EXPECT_NEAR(hole()->collectedXp - before, c.gained, 1e-5f) << "XP level " << c.xpLevel;
        EXPECT_EQ(item->collects, 1);
    }
}

TEST_F(CollectTest, TheGroundHasTheOpeningAroundTheHoleAtEverySize) {
    ClearLevel();
    StartRound();
    const uint32_t holeGround = 1u << 7;
    for (float size : {2.0f, 3.5f}) {
        hole()->SetHoleSize(size);
        hole()->transform()->setPosition(Vector3(4, 0, -7));
        RunFrames(2);
        const float r = size / 2, inradius = r * std::cos(engine::Mathf::PI / 10);
        struct Probe {
            Vector3 offset;
            bool ground;
        } probes[] = {{{0, 0, 0}, false},
                      {{inradius * 0.98f, 0, 0}, false},
                      {{0, 0, r * 0.98f}, false},  // toward the first corner
                      {{0, 0, -inradius * 0.98f}, false},
                      {{r * 1.02f, 0, 0}, true},
                      {{0, 0, -r * 1.02f}, true},
                      {{-40, 0, 60}, true},  // far out, still the hole's square
                      {{95, 0, 0}, true}};
        for (const Probe& p : probes) {
            const Vector3 from = HolePos() + p.offset + Vector3(0, 5, 0);
            EXPECT_EQ(engine::Physics::Raycast(from, Vector3(0, -1, 0), 10, holeGround), p.ground)
                << "size " << size << " at offset " << p.offset.x << ", " << p.offset.z;
        }
    }
    // The drawn floor is the same shape, all of it facing up.
    const auto* generator = hole()->GetComponentInChildren<HoleGenerator>();
    const HoleGroundShape& shape = generator->shape();
    ASSERT_EQ(shape.triangles.size() % 3, 0u);
    for (size_t i = 0; i < shape.triangles.size(); i += 3) {
        const Vector3 a = shape.vertices[shape.triangles[i]], b = shape.vertices[shape.triangles[i + 1]],
                      c = shape.vertices[shape.triangles[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << i / 3;
    }
}

}  // namespace

ENGINE_REGISTER_TYPE(XpItem)
