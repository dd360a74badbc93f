// The four skills against a real battle: where the meteor's fireballs land, the thunder's
// chain, the freeze's thaw, and reinforcements joining the fight.
#include <cmath>

#include "engine/content/Prefab.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/graphics/ParticleSystem.h"
#include "game/skills/CallForReinforcementsSkill.h"
#include "game/skills/FireBall.h"
#include "game/skills/FreezeSkill.h"
#include "game/skills/MeteorSkill.h"
#include "game/skills/Reinforcements.h"
#include "game/skills/SkillLooks.h"
#include "game/skills/ThunderSkill.h"
#include "game_battle/BattleFixture.h"

using namespace battle_testing;

namespace {

// Runs each skill among real units on the battle fixture's arena. Tests add their units first,
// then call Start, then fire the skill.
class SkillsInBattleTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Arena();
    }
    template <class T>
    T* AddSkill(const char* name) {
        // The skill lands on a bare object, not on its prefab, so each test has to fill in the
        // prefabs and effects the skill needs.
        return Create(name)->AddComponent<T>();
    }
    // Shared by most of the dummies, which begin with 100 health, so the damage can be read
    // straight off what is left.
    std::shared_ptr<UnitStats> stats = MakeStats("Dummy", 100, 1, 1);
};

// With no unit spawned there is nothing to aim at, so the skill falls back to spots around the
// origin.
TEST_F(SkillsInBattleTest, MeteorWithNoEnemiesLeftFallsWithinSixUnitsOfTheOriginEachAfterItsWarning) {
    Start();
    auto* meteor = AddSkill<MeteorSkill>("Meteor");
    meteor->fireBall = engine::PrefabRef("Skills/FireBall");
    meteor->zone = engine::PrefabRef("Skills/MeteorZone");
    meteor->Active();
    RunFrames(1);
    EXPECT_EQ(world->FindObjectsOfType<FireBall>().size(), 0u) << "the first ball waits 0.2 s behind its warning";
    EXPECT_EQ(world->FindObjectsOfType<SkillPulse>().size(), 1u) << "the first warning circle is down";
    RunFor(2);
    std::vector<FireBall*> balls = world->FindObjectsOfType<FireBall>(true);
    // Two seconds are enough for the whole shower: all five balls have been launched, have fallen
    // and have gone off.
    ASSERT_EQ(balls.size(), 5u);
    for (FireBall* ball : balls) {
        EXPECT_TRUE(ball->HasBlasted());
        const engine::Vector3 p = ball->transform()->position();
        // Only the distance on the ground counts, and the small margin covers float rounding for a
        // ball right on the rim.
        EXPECT_LE(std::hypot(p.x, p.z), MeteorSkill::EmptyFieldRadius + 1e-3f);
        EXPECT_NEAR(p.y, 0, 0.05f) << "it lands on the ground";
    }
    EXPECT_EQ(world->FindObjectsOfType<SkillPulse>().size(), 0u) << "each circle goes with its blast";
}

// The blast lands at (5, 0, 5) with radius 4. The near enemy stands on that spot and drops from
// 100 to 70, the far one is 10 units off, and the army unit is only 0.5 away yet is spared for its
// side.
TEST_F(SkillsInBattleTest, MeteorBlastsHurtEnemiesWithinTheRadiusOnly) {
    Unit* near = Spawn(stats, Team::Enemy, {5, 0, 5});
    Unit* far = Spawn(stats, Team::Enemy, {15, 0, 5});
    Unit* army = Spawn(stats, Team::Army, {5.5f, 0, 5});
    Start();
    auto* ball = engine::Prefab::Instantiate("Skills/FireBall")->GetComponent<FireBall>();
    ball->SetDamage(30);
    ball->SetRadius(4);
    ball->Shoot({5, 20, 0}, {5, 0, 5});
    RunFor(1);
    ASSERT_TRUE(ball->HasBlasted());
    EXPECT_EQ(near->CurrentHealth(), 70);
    EXPECT_EQ(far->CurrentHealth(), 100);
    EXPECT_EQ(army->CurrentHealth(), 100) << "the blast only finds the enemy side";
}

// Each strike takes 10 health, so the enemy goes from 15 to 5 and dies on the second. The third
// strike finds no target and ends the chain.
TEST_F(SkillsInBattleTest, ThunderStrikesTheLastEnemyUntilItIsGoneThenTheChainEnds) {
    Unit* last = Spawn(MakeStats("Last", 15, 1, 1), Team::Enemy, {3, 0, 3});
    Spawn(stats, Team::Army, {-10, 0, -10});
    Start();
    auto* thunder = AddSkill<ThunderSkill>("Thunder");
    // Each strike has its own effect, which it moves onto its target. That makes the effects'
    // positions a record of which strikes took place.
    for (int i = 0; i < 3; ++i) {
        auto* vfx = Create("Strike", thunder->transform())->AddComponent<engine::ParticleSystem>();
        vfx->playOnAwake = false;
        thunder->lightningStrikeVFX.emplace_back(vfx);
    }
    thunder->Active();
    EXPECT_EQ(last->CurrentHealth(), 5) << "the first strike lands at once";
    EXPECT_EQ(thunder->lightningStrikeVFX[0]->transform()->position(), last->transform()->position());
    RunFor(0.1);
    EXPECT_EQ(last->CurrentHealth(), 5) << "0.2 s apart";
    // Now 0.25 s after the start, just past the second strike at 0.2 s.
    RunFor(0.15);
    EXPECT_TRUE(last->IsDead());
    EXPECT_TRUE(manager->Enemies().empty()) << "the dead left the list";
    // At 0.75 s the time for a third strike, 0.4 s, is well past, so a chain still running would
    // have shown itself.
    RunFor(0.5);
    EXPECT_EQ(thunder->Strikes(), 2) << "the third strike found nobody";
    EXPECT_NE(thunder->lightningStrikeVFX[2]->transform()->position(), last->transform()->position())
        << "the third effect never moved";

    // Nothing at all to strike: no chain.
    thunder->Active();
    // The count still holds the two strikes of the first chain: a call that finds no enemy returns
    // without touching it.
    EXPECT_EQ(thunder->Strikes(), 2);
}

TEST_F(SkillsInBattleTest, ThunderHurtsWithinItsRadiusInAllThreeAxes) {
    // Whichever of a pair the strike picks, the other is at the same distance from it.
    Unit* a = Spawn(stats, Team::Enemy, {0, 0, 0});
    // Exactly 8 units from the other, so the limit itself has to count as inside.
    Unit* onEdge = Spawn(stats, Team::Enemy, {0, 0, 8});
    Start();
    auto* thunder = AddSkill<ThunderSkill>("Thunder");
    thunder->lightningStrikeVFX.emplace_back(Create("Strike")->AddComponent<engine::ParticleSystem>());
    thunder->Active();
    EXPECT_EQ(a->CurrentHealth(), 90);
    EXPECT_EQ(onEdge->CurrentHealth(), 90) << "8 units away is within reach";

    // Removal is only a request, so a frame runs before the list is expected to hold just the new
    // pair.
    manager->RequestRemoveUnit(a);
    manager->RequestRemoveUnit(onEdge);
    Unit* b = Spawn(stats, Team::Enemy, {20, 0, 0});
    Unit* overhead = Spawn(stats, Team::Enemy, {20, 7.9f, 3});  // 8.45 away, only 3 on the ground
    RunFrames(1);
    ASSERT_EQ(manager->Enemies().size(), 2u);
    thunder->Active();
    // Either of the two may be the one struck, so the sum is checked: 90 + 100. Measuring on the
    // ground alone would put them 3 apart, hurt both and give 180.
    EXPECT_EQ(b->CurrentHealth() + overhead->CurrentHealth(), 190) << "only the struck one";
}

TEST_F(SkillsInBattleTest, ASecondFreezeKeepsTheFirstThawWhichRunsOnRealTime) {
    Unit* a = Spawn(stats, Team::Enemy, {2, 0, 2});
    Unit* b = Spawn(stats, Team::Enemy, {4, 0, 2});
    Spawn(stats, Team::Army, {-4, 0, -4});
    Start();
    auto* freeze = AddSkill<FreezeSkill>("Freeze");
    freeze->iceShell = engine::PrefabRef("Skills/IceShell");
    freeze->Active();
    EXPECT_TRUE(a->IsFreezing() && b->IsFreezing());
    RunFrames(1);
    EXPECT_EQ(world->FindObjectsOfType<IceShell>().size(), 2u) << "each frozen enemy is encased";
    // Holding game time separates the two clocks: a thaw that counted game time would not come
    // while the hold lasts.
    engine::Time::Hold("test pause");
    RunFor(3);
    freeze->Active();
    RunFor(1.9);
    EXPECT_TRUE(a->IsFreezing()) << "4.9 s after the first freeze";
    RunFor(0.2);
    EXPECT_FALSE(a->IsFreezing()) << "the first thaw at 5 s of real time, game time held or not";
    EXPECT_FALSE(b->IsFreezing());
    engine::Time::Release("test pause");
    // The shells go a little after the thaw, so two frames pass before they are counted.
    RunFrames(2);
    EXPECT_EQ(world->FindObjectsOfType<IceShell>().size(), 0u) << "the ice melts with the thaw";
    // Runs to about 8.6 s, past the second freeze's own thaw at 8 s, which must do nothing to
    // units that are already free.
    RunFor(3.5);
    EXPECT_FALSE(a->IsFreezing()) << "the second thaw finds them thawed";
}

// The squad appears around z = 4, close to the guard at z = 6, while the other army unit stands
// more than 21 units from it. The nearest opponent therefore has to come from the squad.
TEST_F(SkillsInBattleTest, ReinforcementsGrowInJoinTheArmyAndTheTargetFinding) {
    Unit* enemy = Spawn(MakeStats("Guard", 500, 1, 3), Team::Enemy, {0, 0, 6});
    Spawn(stats, Team::Army, {-12, 0, -12});
    Start();
    auto* call = AddSkill<CallForReinforcementsSkill>("Call");
    engine::GameObject* point = Create("SpawnPoint");
    point->transform()->setPosition({0, 0, 4});
    call->spawnPoint = point->transform();
    call->reinforcements = engine::PrefabRef("Skills/SquadKnights");
    call->Active();
    RunFrames(1);
    Reinforcements* squad = call->LastSquad();
    ASSERT_TRUE(squad);
    ASSERT_EQ(squad->ArmyCount(), 5);
    // The five knights plus the one army unit spawned above: they are on the battle's own list,
    // not just in the scene.
    EXPECT_EQ(manager->Armies().size(), 6u);
    for (const auto& ref : squad->armies) {
        Unit* u = ref.get();
        EXPECT_EQ(u->currentMode, Unit::Mode::Battle);
        EXPECT_TRUE(u->battleStarted) << "they fight at once";
        EXPECT_EQ(u->Team(), Team::Army);
        // One frame after the call the scale is still under half of its final size, so the growth
        // has begun near zero.
        EXPECT_LT(u->transform()->localScale().x, 0.5f * u->Stats->inBattleScale) << "grown from nothing";
    }
    Unit* seen = finder->FindNearestEnemy(enemy);
    ASSERT_NE(seen, nullptr) << "the enemy finds a reinforcement within its reach";
    // The unit found hangs under the squad's object, which tells a reinforcement from the soldier
    // spawned before.
    EXPECT_EQ(seen->transform()->parent(), squad->transform());
    RunFor(0.6);
    for (const auto& ref : squad->armies) {
        // Once grown, a unit has its battle scale times the scale its prefab came with, so a
        // prefab of another size keeps its proportion.
        EXPECT_NEAR(ref->transform()->localScale().x, ref->Stats->inBattleScale * ref->originScale, 0.01f);
    }
}

}  // namespace
