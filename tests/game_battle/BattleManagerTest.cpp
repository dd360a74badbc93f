// The battle manager's frame and outcome, a unit's battle step, its damage and death, and
// target finding, on a flat arena with units whose hit moments the test raises.
#include <cmath>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/Helpers/Layers.h"
#include "game/data/GameSetting.h"

using namespace battle_testing;

namespace {

TEST_F(BattleTest, OneSideEmptyEndsTheBattleAndBothEmptyInOneFrameIsAWin) {
    struct Case {
        const char* name;
        int armies, enemies;
        bool killBoth;  // kill the one unit of each side in the same frame
        bool won;
    };
    const Case cases[] = {
        {"no enemies", 2, 0, false, true},
        {"no army", 0, 2, false, false},
        {"both die together", 1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a world of its own, so the bootstrap and Arena must run again; Arena also
        // points `manager` and `finder` at the new objects in place of those that went with the
        // old world.
        world = std::make_unique<engine::World>();
        GameBootstrap::Install(*world);
        Arena();
        auto stats = MakeStats("Ninja", 50, 10, 1);
        std::vector<Unit*> army, enemy;
        // The sides stand 10 apart with a range of 1, so nobody can strike in the frames run here
        // and the outcome depends on the starting counts and the blows below.
        for (int i = 0; i < c.armies; ++i) army.push_back(Spawn(stats, Team::Army, Vector3(i * 2.0f, 0, -5)));
        for (int i = 0; i < c.enemies; ++i) enemy.push_back(Spawn(stats, Team::Enemy, Vector3(i * 2.0f, 0, 5)));
        std::vector<bool> results;
        BattleManager::OnComplete.Add([&](bool won) { results.push_back(won); });
        Start();
        if (c.killBoth) {
            // 100 damage on 50 health kills both before the manager's next frame, which then finds
            // both sides empty at once. An empty enemy side decides for a win even when the army
            // is empty too.
            army[0]->TakeDamage(100, DamageData{});
            enemy[0]->TakeDamage(100, DamageData{});
        }
        RunFrames(1);
        // Must stop the test on failure, as results[0] is read next.
        ASSERT_EQ(results.size(), 1u) << "decided in the first frame";
        EXPECT_EQ(results[0], c.won);
        EXPECT_EQ(BattleManager::isWin, c.won);
        EXPECT_FALSE(manager->IsFighting());
        RunFrames(5);
        EXPECT_EQ(results.size(), 1u) << "completes once";
    }
}

TEST_F(BattleTest, TheKillingHitRaisesUnitDeadBeforeTakeDamageAndAHitOnTheDeadOnlyFlashes) {
    Arena();
    Unit* enemy = Spawn(MakeStats("Viking", 30, 5, 1), Team::Enemy, Vector3(0, 0, 5));
    std::vector<std::string> events;
    // All the listeners write into one list, which is what lets the test check the order between
    // different events.
    Unit::OnUnitDead.Add([&](Unit* u) { events.push_back("dead " + u->name()); });
    Unit::OnTakeDamage.Add([&](Unit* u, int d) { events.push_back("damage " + u->name() + " " + std::to_string(d)); });
    int onHit = 0, onDead = 0;
    enemy->onHit.AddListener([&] { ++onHit; });
    enemy->onDead.AddListener([&] { events.push_back("onDead hook"); ++onDead; });

    enemy->TakeDamage(20, DamageData{});
    // 30 - 20 leaves 10, and 10 - 25 gives -15: health is not held at 0. The killing blow raises
    // the static death event, then the unit's own hook, and the damage event last, so a damage
    // listener may be handed a unit that is already dead.
    enemy->TakeDamage(25, DamageData{});
    EXPECT_EQ(events, (std::vector<std::string>{"damage VikingEnemy 20", "dead VikingEnemy", "onDead hook",
                                                "damage VikingEnemy 25"}));
    EXPECT_TRUE(enemy->IsDead());
    EXPECT_EQ(enemy->CurrentHealth(), -15);
    EXPECT_EQ(enemy->gameObject()->layer(), Layers::Fragment);
    EXPECT_EQ(Anim(enemy)->deaths, 1);
    EXPECT_EQ(Anim(enemy)->greys, 1);

    enemy->TakeDamage(7, DamageData{});
    EXPECT_EQ(events.size(), 4u) << "a dead unit raises nothing more";
    EXPECT_EQ(enemy->CurrentHealth(), -15);
    // Two blows while alive and one after death. The flash and onHit come with each of the three,
    // while health, deaths and the static events stay as they were.
    EXPECT_EQ(Anim(enemy)->hits, 3) << "but still flashes";
    EXPECT_EQ(onHit, 3);
    EXPECT_EQ(onDead, 1);
}

TEST_F(BattleTest, TheDeadLeaveTheirSideAtTheFrameEndAndTheirBodyHides3sOfRealTimeLater) {
    Arena();
    auto stats = MakeStats("Ninja", 10, 10, 1);
    Unit* army = Spawn(stats, Team::Army, Vector3(0, 0, -5));
    Unit* e1 = Spawn(stats, Team::Enemy, Vector3(-3, 0, 5));
    Spawn(stats, Team::Enemy, Vector3(3, 0, 5));
    std::vector<Unit*> removed, hidden;
    BattleManager::OnUnitRemoved.Add([&](Unit* u) { removed.push_back(u); });
    Unit::OnDeactive.Add([&](Unit* u) { hidden.push_back(u); });
    Start();
    EXPECT_EQ(BattleManager::TotalEnemyCount, 2);

    e1->TakeDamage(10, DamageData{});
    // Until the frame ends the side's list still holds the dead unit, while the live and dead
    // counts change at once. Code that walks Enemies() in between has to check IsDead.
    EXPECT_EQ(manager->Enemies().size(), 2u) << "queued, not taken out at once";
    EXPECT_EQ(manager->GetLiveEnemyCount(), 1);
    EXPECT_EQ(BattleManager::EnemyDeadCount, 1);
    RunFrames(1);
    EXPECT_EQ(manager->Enemies().size(), 1u);
    EXPECT_EQ(removed, std::vector<Unit*>{e1});
    EXPECT_TRUE(manager->IsFighting());
    EXPECT_FALSE(e1->Agent()->enabled()) << "out of the crowd";

    // Game time held still: the body still hides on real time.
    engine::Time::setTimeScale(0);
    // The frame already run plus 2.9 s stays under the 3 s limit, and the next 0.2 s passes it, at
    // about 3.1 s.
    RunFor(2.9);
    EXPECT_TRUE(e1->gameObject()->activeSelf());
    RunFor(0.2);
    EXPECT_FALSE(e1->gameObject()->activeSelf());
    EXPECT_EQ(hidden, std::vector<Unit*>{e1});
    engine::Time::setTimeScale(1);
    EXPECT_FALSE(army->IsDead());
}

TEST_F(BattleTest, AChaserWalksToARandomOpponentAttacksWhatIsInReachAndHitsAtEachHitMoment) {
    Arena();
    Unit* army = Spawn(MakeStats("SamuraiKiem", 100, 10, 2, 6), Team::Army, Vector3(0, 0, -6));
    Unit* enemy = Spawn(MakeStats("Viking", 25, 1, 1), Team::Enemy, Vector3(0, 0, 6));
    // The speed is zeroed in the stats and on the agent itself, so the enemy stands still and the
    // army unit has to cover the distance.
    enemy->Stats->MoveSpeed = 0;
    enemy->Agent()->speed = 0;
    Start();
    EXPECT_EQ(army->Agent()->avoidancePriority, 50) << "melee, not elite";

    RunFrames(1);
    EXPECT_EQ(army->chaseEnemy.get(), enemy) << "the only opponent, picked in the first step";
    RunFrames(1);
    EXPECT_GT(Anim(army)->walks, 0);
    // They start 12 apart with a reach of 2, so about 10 must be walked. At speed 6 that is some
    // 1.7 s, or 100 frames, and 600 leave ample room for the agent to speed up.
    ASSERT_TRUE(RunUntil([&] { return army->attackEnemy.get() != nullptr; }, 600)) << "reaches the enemy";
    const float reach = std::hypot(army->transform()->position().x - enemy->transform()->position().x,
                                   army->transform()->position().z - enemy->transform()->position().z);
    EXPECT_LE(reach, 2.0f + 1e-3f) << "attacks only within its range";
    // RunUntil stops in the very frame that set the target, so the frame number read here is that
    // of the range query.
    EXPECT_EQ(engine::Time::frameCount() % 5, 0u) << "range queries run on every 5th frame";
    EXPECT_EQ(Anim(army)->attacks, 1);
    EXPECT_TRUE(army->Agent()->isStopped());

    // The test animator raises no hit moment by itself, so each blow comes from this call. Health
    // goes 25, 15, 5, -5, and the third blow kills.
    for (int hit = 1; hit <= 3; ++hit) {
        Anim(army)->HitMoment();
        RunFrames(1);
    }
    EXPECT_EQ(Handler(army)->targets, (std::vector<Unit*>{enemy, enemy, enemy}));
    EXPECT_TRUE(enemy->IsDead()) << "three hits of 10 on 25 health";
    EXPECT_FALSE(manager->IsFighting());
    EXPECT_TRUE(BattleManager::isWin);
    // Checked first so that the missing path after the cheer shows a path being dropped, not one
    // that was never there.
    ASSERT_TRUE(army->Agent()->hasPath()) << "it followed its target to the end";

    RunFor(0.6);  // the cheer
    EXPECT_EQ(Anim(army)->wins, 1);
    EXPECT_TRUE(army->Agent()->isStopped());
    EXPECT_FALSE(army->Agent()->hasPath()) << "a cheering unit stands, with nothing left to follow";
    EXPECT_EQ(army->attackEnemy.get(), nullptr);
    EXPECT_EQ(army->chaseEnemy.get(), nullptr);
}

TEST_F(BattleTest, AUnitWhoseTargetDiesGoesIdleThenPicksAnotherAndWalksOnTheFrameAfter) {
    Arena();
    auto stats = MakeStats("Ninja", 100, 10, 1);
    Unit* army = Spawn(stats, Team::Army, Vector3(0, 0, 0));
    Unit* first = Spawn(stats, Team::Enemy, Vector3(0, 0, 0.5f));
    Unit* second = Spawn(stats, Team::Enemy, Vector3(8, 0, 8));
    Start();
    // Called directly so that the test need not wait for a range query. The first enemy is 0.5
    // away, within the range of 1; the second is over 11 away and cannot be picked by reach.
    army->Attack(first);
    ASSERT_EQ(army->attackEnemy.get(), first);
    army->Attack(second);
    EXPECT_EQ(army->attackEnemy.get(), first) << "keeps a living target";

    first->TakeDamage(1000, DamageData{});
    // Read after the death but before the frame, since the unit notices its dead target only in
    // its own step.
    const int idles = Anim(army)->idles;
    RunFrames(1);
    EXPECT_EQ(army->attackEnemy.get(), nullptr);
    EXPECT_EQ(Anim(army)->idles, idles + 1);
    // The test animator sets this flag in PlayAttack and does not clear it, so it is the unit that
    // must do so when it gives up the target.
    EXPECT_FALSE(Anim(army)->IsAttacking);
    const int walks = Anim(army)->walks;
    RunFrames(1);
    EXPECT_EQ(army->chaseEnemy.get(), second) << "the only living one left";
    // The change of target takes three frames: the first drops the dead one and idles, the second
    // picks another, the third starts the walk. Here the second has just run, so the walk count
    // must not have moved.
    EXPECT_EQ(Anim(army)->walks, walks);
    RunFrames(1);
    EXPECT_EQ(Anim(army)->walks, walks + 1);
}

TEST_F(BattleTest, ASlowSwingHoldsTheUnitUntilItsClipEndsOrFor3Point5Seconds) {
    Arena();
    Unit* army = Spawn(MakeStats("Canon", 100, 10, 10), Team::Army, Vector3(0, 0, 0));
    // With this set, a unit in mid-swing does nothing else until IsAttacking clears or the wait
    // runs out; without it, the unit would drop its dead target in the next step.
    army->waittingAttackForNextAction = true;
    Unit* enemy = Spawn(MakeStats("Viking", 100, 1, 1), Team::Enemy, Vector3(0, 0, 4));
    Spawn(MakeStats("Viking", 100, 1, 1), Team::Enemy, Vector3(15, 0, 18));  // keeps the battle going
    Start();
    army->Attack(enemy);
    enemy->TakeDamage(1000, DamageData{});  // the unit would otherwise go idle at once
    const double start = engine::Time::timeAsDouble();
    RunFor(3.4);
    EXPECT_EQ(army->attackEnemy.get(), enemy) << "waiting on the swing: nothing else happens";
    EXPECT_TRUE(Anim(army)->IsAttacking);
    // The test animator does not end its attack, so only the unit's own time limit can clear the
    // flag. The 30 frames reach to about 3.9 s, past the 3.5 s limit.
    ASSERT_TRUE(RunUntil([&] { return !Anim(army)->IsAttacking; }, 30));
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, 3.5, 0.05) << "let go after 3.5 s";
    // Back at 0, so the next swing gets the full wait and not what was left of this one.
    EXPECT_EQ(army->waitAttackTime, 0);
    EXPECT_EQ(army->attackEnemy.get(), enemy) << "the frame of the release does nothing else";
    RunFrames(1);
    EXPECT_EQ(army->attackEnemy.get(), nullptr) << "then it sees its target dead";
}

TEST_F(BattleTest, AFrozenUnitIgnoresTheCheerAndThawsAsItDies) {
    Arena();
    auto stats = MakeStats("Ninja", 100, 10, 1);
    Unit* frozen = Spawn(stats, Team::Army, Vector3(-2, 0, 0));
    Unit* cheering = Spawn(stats, Team::Army, Vector3(2, 0, 0));
    Unit* dying = Spawn(stats, Team::Army, Vector3(4, 0, 0));
    Unit* enemy = Spawn(stats, Team::Enemy, Vector3(0, 0, 8));
    int freezes = 0, thaws = 0;
    frozen->OnFreezing.AddListener([&] { ++freezes; });
    dying->OnUnFreeze.AddListener([&] { ++thaws; });
    Start();
    frozen->Freeze();
    dying->Freeze();
    EXPECT_EQ(freezes, 1);
    EXPECT_TRUE(frozen->IsFreezing());
    EXPECT_TRUE(Anim(frozen)->frozen);
    // Freezing switches the unit component off, which stops its battle step. Being disabled is no
    // proof of being frozen, though: the cheering unit below ends up disabled as well, so
    // IsFreezing is the one to ask.
    EXPECT_FALSE(frozen->enabled());

    // Death has to undo the freeze, or the death animation would be asked of a frozen animator.
    // The thaw event is raised once on the way.
    dying->TakeDamage(1000, DamageData{});
    EXPECT_EQ(thaws, 1);
    EXPECT_FALSE(dying->IsFreezing());
    EXPECT_FALSE(Anim(dying)->frozen);
    EXPECT_EQ(Anim(dying)->deaths, 1);

    enemy->TakeDamage(1000, DamageData{});
    RunFrames(1);
    ASSERT_TRUE(BattleManager::isWin);
    RunFor(0.6);  // cheers come within 0.5 s of real time
    EXPECT_EQ(Anim(cheering)->wins, 1);
    EXPECT_FALSE(cheering->enabled());
    EXPECT_EQ(Anim(frozen)->wins, 0) << "a frozen unit does not cheer";
}

TEST_F(BattleTest, FindInRangeTakesTheFirstLivingOpponentInInsertionOrderBoundaryIncluded) {
    Arena();
    auto stats = MakeStats("Ninja", 10, 1, 3);
    // Left out of the manager, like the opponents below: the search is tested on the tree alone,
    // with no battle running. Its stats give the range of 3 that the cases are built around.
    Unit* asker = Spawn(stats, Team::Army, Vector3(0, 0, 0), false);
    struct Case {
        const char* name;
        std::vector<Vector3> opponents;
        std::vector<bool> dead;
        int expected;  // index into opponents, -1 for none
    };
    // Distance is measured on the ground plane: an opponent 40 above is at 0 and found, 3 is in
    // reach and 3.01 is not. In the first case the one at 2.5 wins over the one at 0.5 because it
    // was added first.
    const Case cases[] = {
        {"earlier beats nearer", {{2.5f, 0, 0}, {0.5f, 0, 0}}, {false, false}, 0},
        {"exactly at the range", {{0, 0, 3}}, {false}, 0},
        {"just past the range", {{0, 0, 3.01f}}, {false}, -1},
        {"straight above is at 0", {{0, 40, 0}}, {false}, 0},
        {"the dead are skipped", {{1, 0, 0}, {2, 0, 0}}, {true, false}, 1},
        {"none in reach", {{10, 0, 0}, {-10, 0, 0}}, {false, false}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KdTree tree;
        // The asker is first in the order and at distance 0, so it would win every case if the
        // search did not leave it out.
        tree.Add(asker);  // never finds itself
        std::vector<Unit*> units;
        for (size_t i = 0; i < c.opponents.size(); ++i) {
            Unit* u = Spawn(stats, Team::Enemy, c.opponents[i], false);
            // Killed before being added, so the tree holds a dead unit and the search itself has
            // to pass it over.
            if (c.dead[i]) u->TakeDamage(100, DamageData{});
            units.push_back(u);
            tree.Add(u);
        }
        tree.UpdatePositions();
        EXPECT_EQ(tree.FindInRange(asker), c.expected < 0 ? nullptr : units[c.expected]);
        for (Unit* u : units) u->gameObject()->SetActive(false);
    }
}

TEST_F(BattleTest, TheTreeKeepsInsertionOrderThroughRebuildsAndFindsTheClosest) {
    Arena();
    auto stats = MakeStats("Ninja", 10, 1, 1);
    KdTree tree;
    std::vector<Unit*> units;
    const Vector3 spots[] = {{5, 0, 5}, {-4, 0, 1}, {0, 0, -7}, {9, 0, -2}, {-6, 0, -6}, {1, 0, 1}};
    for (const Vector3& p : spots) {
        units.push_back(Spawn(stats, Team::Enemy, p, false));
        tree.Add(units.back());
    }
    // Found without a call to UpdatePositions, so adding is enough to make a unit searchable. The
    // last spot, (1, 0, 1), is about 0.54 away and the others more than 4.
    EXPECT_EQ(tree.FindClosest(Vector3(0.8f, 0, 0.5f)), units[5]);
    // Scatter them and rebuild: the order stays, the nearest follows the new places.
    for (size_t i = 0; i < units.size(); ++i)
        units[i]->transform()->setPosition(Vector3(-static_cast<float>(i) * 3, 0, static_cast<float>(i)));
    tree.UpdatePositions();
    // Indexes follow the order of adding, whatever the rebuild does inside; FindInRange depends on
    // that order for its choice.
    for (int i = 0; i < tree.Count(); ++i) EXPECT_EQ(tree[i], units[i]);
    // Unit i now stands at (-3i, 0, i), so unit 3 is at (-9, 0, 3), only 0.3 from the point asked
    // about.
    EXPECT_EQ(tree.FindClosest(Vector3(-8.7f, 0, 3)), units[3]);
    EXPECT_THROW(tree[tree.Count()], std::out_of_range);
    // Removing by index moves the later units down by one and keeps their order.
    tree.RemoveAt(0);
    EXPECT_EQ(tree[0], units[1]);
    EXPECT_EQ(tree.Count(), 5);
}

TEST_F(BattleTest, TheGridCentresRowsOfAboutRootNAndStacksThemBackwards) {
    Arena();
    auto stats = MakeStats("Ninja", 10, 1, 1);
    const BattleGrid grid(8, 1.6f, 1.8f);
    struct Case {
        int n;
        std::vector<int> rows;
    };
    // The number of columns is the whole part of the root: 10 gives 3 and so rows of 3, 3, 3 and
    // 1; 2 gives 1 and so two rows of one; 80 gives 8 and so ten full rows.
    for (const Case& c : {Case{10, {3, 3, 3, 1}}, Case{1, {1}}, Case{2, {1, 1}}, Case{80, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}}}) {
        SCOPED_TRACE(c.n);
        std::vector<Unit*> units;
        for (int i = 0; i < c.n; ++i) units.push_back(Spawn(stats, Team::Army, Vector3(0), false));
        const Vector3 start(0, 0, -5);
        grid.PlaceUnits(units, start);
        std::vector<int> rows;
        float lastZ = 1e9f;
        for (Unit* u : units) {
            const float z = u->transform()->position().z;
            // Units come in row order, so a change of z opens a new row. The huge starting value
            // makes the first unit open one too, which keeps rows.back() from being called on an
            // empty list.
            if (std::abs(z - lastZ) > 1e-4f) rows.push_back(0);
            ++rows.back();
            lastZ = z;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_FLOAT_EQ(units[0]->transform()->position().z, -5.0f) << "the first row on the start point";
        const int cols = c.rows[0];
        // For 10 units there are 3 columns 1.6 apart, 3.2 wide in all, so the first stands at
        // -1.6.
        EXPECT_NEAR(units[0]->transform()->position().x, -1.6f * (cols - 1) / 2, 1e-4f) << "rows centred";
        // Each row lies 1.8 further back: with four rows the last is at -5 - 5.4 = -10.4.
        EXPECT_NEAR(units.back()->transform()->position().z, -5.0f - 1.8f * (c.rows.size() - 1), 1e-4f);
        if (c.n == 10) {
            // A short last row is not centred by itself; it fills from the same left end as the
            // full rows.
            EXPECT_NEAR(units[9]->transform()->position().x, -1.6f, 1e-4f) << "the last at the left end";
        }
        for (Unit* u : units) u->gameObject()->SetActive(false);
    }
    // The width logged for the case of 10, two gaps of 1.6. One column would give 0 and eight
    // would give 11.2.
    EXPECT_TRUE(log.Contains("xWidth: 3.2"));
}

}  // namespace
