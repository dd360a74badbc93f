// The bonus pig on its shipped template: a coin per hit thrown out of it, coins that land and
// stay, the pool growing past its 20 coins, and the burst on death.
#include <cmath>
#include <vector>

#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/FloatingNumber.h"
#include "game/flow/GameBootstrap.h"
#include "game/hole/BonusPig.h"
#include "game/hole/PigCoin.h"
#include "game/level/Pool.h"

using namespace engine;

namespace {

// Drives the shipped pig through hits and follows its coins from the pool to the ground. Hits go
// in through TakeDamage, each thrown coin is counted by a listener on the pig's spawn event, and
// the coins themselves are found by scanning the pool for active objects. The pool therefore
// serves as the shared record: a coin counts as out while it is active and as available once it is
// repooled. Physics needs stepped frames, so checks made directly after a hit see coins still at
// the spawn point.
class BonusPigTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
        // The box is 1 high and centred at y -0.5, so its top lies at y 0. The landing check of y
        // below 0.5 depends on that.
        Prefab::InstantiateJson(Json{{"name", "Ground"},
                                     {"layer", 6},
                                     {"position", {0, -0.5, 0}},
                                     {"components", {{{"type", "BoxCollider"}, {"size", {60, 1, 60}}}}}});
        GameObject* go = Prefab::Instantiate("Armies/BonusPig");
        pig = go->GetComponent<BonusPig>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the pig
        // without checking it again.
        ASSERT_NE(pig, nullptr);
        pig->onSpawnOneCoin.AddListener([this] { ++spawned; });
        RunFrames(1);
    }
    void Hit(int times) {
        // The damage is kept small because the pig has to outlive the hits: the pool test lands 22
        // of them and needs it alive for the last.
        for (int i = 0; i < times; ++i) pig->TakeDamage(10, DamageData{});
    }
    // Coins out of the pool (active, at the scene root).
    std::vector<PigCoin*> CoinsOut() const {
        std::vector<PigCoin*> out;
        // Walks the pool in its stored order, so two calls with the same coins out return them in
        // the same order. Empty entries are skipped.
        for (auto& go : pig->coinPool->pooledObjects)
            if (go && go->activeSelf()) out.push_back(go->GetComponent<PigCoin>());
        return out;
    }

    BonusPig* pig = nullptr;
    int spawned = 0;
};

TEST_F(BonusPigTest, EveryHitThrowsOneCoinUpAndOutThatLandsAndStays) {
    EXPECT_FALSE(pig->coinText->gameObject()->activeSelf()) << "the coin number starts hidden";
    ASSERT_EQ(pig->coinPool->pooledObjects.size(), 20u);
    EXPECT_TRUE(CoinsOut().empty());

    Hit(10);
    EXPECT_EQ(spawned, 10);
    auto coins = CoinsOut();
    ASSERT_EQ(coins.size(), 10u);
    const Vector3 start = pig->spawnInfo.spawnPoint->position();
    for (PigCoin* c : coins) {
        // No frame has run since the hits, so all ten coins still sit exactly at the spawn point.
        EXPECT_LT(glm::distance(c->transform()->position(), start), 1e-3f);
        EXPECT_EQ(c->transform()->parent(), nullptr) << "out of the pool, at the scene root";
        // The y part of a unit direction is the cosine of its angle from straight up: 1 gives 0
        // degrees and 0.5 gives 60. The clamp matters because rounding can push y just past 1,
        // where acos returns NaN.
        const float tilt = glm::degrees(std::acos(glm::clamp(c->LastDirection().y, -1.0f, 1.0f)));
        EXPECT_GE(tilt, pig->spawnInfo.minMaxAngle.x - 0.01f);
        EXPECT_LE(tilt, pig->spawnInfo.minMaxAngle.y + 0.01f);
    }

    // In flight: rising and moving away, with trails.
    RunFor(0.1);
    for (PigCoin* c : CoinsOut()) {
        EXPECT_GT(c->transform()->position().y, start.y);
        EXPECT_FALSE(c->rib->isKinematic());
        EXPECT_TRUE(c->trailRender->enabled());
    }

    ASSERT_TRUE(RunUntil(
        [&] {
            // With no coins out this would be true at once, so the count of ten asserted earlier
            // is what gives the wait its meaning.
            for (PigCoin* c : CoinsOut())
                if (!c->Landed()) return false;
            return true;
        },
        600))
        << "every coin lands within 10 s";
    std::vector<Vector3> rest;
    float spread = 0;
    for (PigCoin* c : CoinsOut()) {
        EXPECT_TRUE(c->rib->isKinematic());
        EXPECT_FALSE(c->trailRender->enabled());
        EXPECT_LT(c->transform()->position().y, 0.5f) << "on the ground";
        Vector3 p = c->transform()->position();
        // Measures distance on the ground plane only and keeps the largest, so one coin that
        // travelled sideways is enough to pass the check below.
        spread = std::max(spread, glm::length(Vector2(p.x - start.x, p.z - start.z)));
        rest.push_back(p);
    }
    EXPECT_GT(spread, 0.2f) << "thrown out, not dropped straight down";
    RunFor(2);
    auto still = CoinsOut();
    // Compares by index, which works because the pool order is unchanged and no coin leaves
    // between the two scans.
    for (size_t i = 0; i < still.size(); ++i)
        EXPECT_LT(glm::distance(still[i]->transform()->position(), rest[i]), 1e-4f)
            << "lying where it landed";
}

TEST_F(BonusPigTest, PoolGrowsPastItsCoinsAndReusedCoinsFlyAgain) {
    // All 21 hits land without a frame between them, so no coin can come back in the meantime. The
    // first 20 empty the pool and the last one forces it to grow.
    Hit(21);
    EXPECT_EQ(spawned, 21);
    EXPECT_EQ(pig->coinPool->pooledObjects.size(), 21u) << "the 21st hit makes a new coin";
    EXPECT_EQ(CoinsOut().size(), 21u);

    ASSERT_TRUE(RunUntil(
        [&] {
            for (PigCoin* c : CoinsOut())
                if (!c->Landed()) return false;
            return true;
        },
        600));
    // Every coin is at rest and kinematic when it is put back, so whichever one the pool hands out
    // next carries that state with it.
    pig->coinPool->RePool();
    EXPECT_TRUE(CoinsOut().empty());

    Hit(1);
    auto coins = CoinsOut();
    ASSERT_EQ(coins.size(), 1u);
    // Landing switched the body to kinematic, which physics does not move. Throwing has to switch
    // it back, or the reused coin would hang at the spawn point.
    EXPECT_FALSE(coins[0]->rib->isKinematic()) << "a coin that had landed is thrown again";
    RunFor(0.1);
    EXPECT_GT(coins[0]->transform()->position().y, pig->spawnInfo.spawnPoint->position().y);
}

TEST_F(BonusPigTest, TheKillingHitThrowsACoinThenThePigBurstsOutsideIt) {
    Hit(3);
    int deaths = 0, hidden = 0;
    // The event is static and reports any unit, so the comparison adds 1 for this pig and 0 for
    // others.
    Unit::OnUnitDead.Add([&](Unit* u) { deaths += u == pig; });
    Unit::OnDeactive.Add([&](Unit* u) { hidden += u == pig; });
    // Damage equal to the remaining health is the boundary case: reaching exactly zero must
    // already kill.
    pig->TakeDamage(pig->CurrentHealth(), DamageData{});
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(spawned, 4) << "the killing hit throws its coin too";
    EXPECT_EQ(hidden, 1) << "the body is gone at once, so its shadow goes with it";
    EXPECT_FALSE(pig->gameObject()->activeSelf());
    ParticleSystem* fx = pig->deadFX.get();
    ASSERT_NE(fx, nullptr);
    // The effect has to leave the pig before the pig is deactivated, because a child of an
    // inactive object is inactive too and would not play.
    EXPECT_EQ(fx->transform()->parent(), nullptr);
    EXPECT_TRUE(fx->gameObject()->activeInHierarchy());
    EXPECT_TRUE(fx->isPlaying());
    RunFrames(2);
    EXPECT_GT(fx->particleCount(), 0);
    EXPECT_EQ(CoinsOut().size(), 4u) << "coins already out stay";

    // A hit after the pig is gone spills nothing.
    Hit(2);
    // The count stays at the three opening hits plus the killing one.
    EXPECT_EQ(spawned, 4);
}

}  // namespace
