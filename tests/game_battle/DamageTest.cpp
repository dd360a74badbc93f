// What carries damage: kill coins on the battle screen, shots and their layers, the robot
// boss's volley, and the knockback of a hit.
#include <cmath>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "framework/Helpers/Layers.h"
#include "game/battle/KnockbackManager.h"
#include "game/battle/UIBattle.h"
#include "game/battle/attack/AttackHandlers.h"
#include "game/battle/projectile/Damagers.h"
#include "game/battle/projectile/Projectile.h"
#include "game/flow/GameController.h"
#include "game/level/Pool.h"
#include "game/level/PoolManager.h"

using namespace battle_testing;

namespace {

// Adds the physics settings and the projectile pools that shot tests need. Those tests call both
// helpers after Arena() and before taking a projectile from PoolManager.
class DamageTest : public BattleTest {
protected:
    // The battle's physics: 0.04 s steps under a gravity of 30.
    void BattlePhysics() {
        // The arrival check in the arc test allows 0.05 s of lateness, a little over one of these
        // steps.
        engine::Time::setFixedDeltaTime(0.04f);
        engine::Physics::setGravity(Vector3(0, -30, 0));
    }
    // A pool manager holding the shipped projectiles of these ids.
    void Pools(const std::vector<std::string>& ids, int each = 6) {
        engine::GameObject* root = Create("PoolManager");
        // The root is off while the pools are built and switched on last, so a pool has its ID,
        // prefab and amount before the manager goes live.
        root->SetActive(false);
        for (const std::string& id : ids) {
            auto* pool = Create(id + "Pool", root->transform())->AddComponent<Pool>();
            pool->ID = id;
            pool->objectToPool = engine::PrefabRef("Projectiles/" + id);
            pool->amountToPool = each;
        }
        root->AddComponent<PoolManager>();
        root->SetActive(true);
    }
    // Counts the active objects of a pool, which are the shots in flight; empty slots are skipped.
    // Pools() must have made the id first.
    static int Out(const std::string& id) {
        int n = 0;
        for (auto& go : PoolManager::Instance()->GetPool(id).pooledObjects)
            if (go && go->activeSelf()) ++n;
        return n;
    }
};

TEST_F(DamageTest, KillCoinsAddUpOnTheBattleScreenAndInTheLevelsReward) {
    Arena();
    // Starting from 5 shows that kills add to the reward: 5 + 10 + 40 = 55. Overwriting it would
    // leave 50.
    GameController::LevelRewardBonus = 5;  // coins already earned in this level
    auto* screen = Create("BattleScreen")->AddComponent<UIBattle>();
    auto cheap = MakeStats("Ninja", 10, 1, 1), dear = MakeStats("Tank", 10, 1, 1);
    cheap->KillCoin = 10;
    dear->KillCoin = 40;
    Unit* e1 = Spawn(cheap, Team::Enemy, Vector3(-2, 0, 5));
    Unit* e2 = Spawn(dear, Team::Enemy, Vector3(2, 0, 5));
    Spawn(cheap, Team::Enemy, Vector3(0, 0, 8));
    Unit* a = Spawn(dear, Team::Army, Vector3(0, 0, -5));
    Spawn(cheap, Team::Army, Vector3(2, 0, -5));
    // Init comes after the spawns, so the count of 3 already includes the enemies placed above.
    screen->Init();
    EXPECT_EQ(screen->liveEnemyCount, 3);
    Start();

    // Damage equal to the health of 10 is enough to kill.
    e1->TakeDamage(10, DamageData{});
    e2->TakeDamage(99, DamageData{});  // as a skill would
    e2->TakeDamage(99, DamageData{});  // a dead unit pays once
    a->TakeDamage(99, DamageData{});   // the player's own losses pay nothing
    // 10 for e1 and 40 for e2. Paying e2 twice would give 90, and so would paying for the lost
    // army unit, whose KillCoin is also 40.
    EXPECT_EQ(screen->collectCoin, 50);
    EXPECT_EQ(GameController::LevelRewardBonus, 55);
    EXPECT_EQ(BattleManager::EnemyDeadCount, 2);
    EXPECT_EQ(screen->liveEnemyCount, 1);
    EXPECT_EQ(screen->liveArmyCount, 1);
}

TEST_F(DamageTest, AnArcShotLandsOnAStillTargetAfterDistanceOverSpeedUnderGravity30) {
    Arena();
    BattlePhysics();
    Pools({"Arrow"});
    Unit* target = Spawn(MakeStats("Viking", 100, 1, 1), Team::Enemy, Vector3(3, 0, 9));
    RunFrames(1);
    Projectile* arrow = PoolManager::Instance()->CreateProjectile<Projectile>("Arrow");
    ASSERT_TRUE(arrow->isParabol);
    arrow->gameObject()->setLayer(Layers::CollisionWithEnemy);
    IWeapon::Find(arrow->gameObject())->SetDamage(7);
    const Vector3 from(0, 1.3f, -6), to = target->CenterPositon();
    // The ground distance alone is sqrt(3² + 15²), about 15.3, so at speed 16 the flight takes
    // about 0.96 s.
    const float speed = 16, flight = glm::length(to - from) / speed;
    const double shotAt = engine::Time::timeAsDouble();
    arrow->Shoot(from, to, speed);
    float highest = from.y;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The condition also samples the height whenever it is checked, because the peak is
            // gone by the time the arrow lands and turns inactive.
            highest = std::max(highest, arrow->transform()->position().y);
            return !arrow->gameObject()->activeSelf();
        },
        240));
    EXPECT_EQ(target->CurrentHealth(), 93) << "hit once";
    // It meets the target's body a little before the aim point at its centre.
    const double took = engine::Time::timeAsDouble() - shotAt;
    // For a flight of 0.96 s the accepted window is roughly 0.77 to 1.01 s.
    EXPECT_LE(took, flight + 0.05);
    EXPECT_GE(took, flight * 0.8);
    // Gravity 30 over 0.96 s lifts the middle of the path about 30 * 0.96² / 8 = 3.5 above the
    // straight line, well over the margin of 1.
    EXPECT_GT(highest, to.y + 1) << "an arc, not a straight line";
}

TEST_F(DamageTest, ShotsMeetOnlyTheSideTheirLayerReaches) {
    Arena();
    BattlePhysics();
    Pools({"Bullet", "Bomb"});
    Unit* army = Spawn(MakeStats("Ninja", 100, 1, 1), Team::Army, Vector3(-3, 0, 0));
    Unit* enemy = Spawn(MakeStats("Ninja", 100, 1, 1), Team::Enemy, Vector3(3, 0, 0));
    RunFrames(1);
    // The target and the victim are separate fields because a shot can be aimed at a unit that its
    // layer does not reach.
    struct Case {
        const char* what;
        const char* pool;
        int layer;
        Unit* aimedAt;
        Unit* hurt;  // null: nobody
    };
    const Case cases[] = {
        {"an enemy's bullet hits the army", "Bullet", Layers::CollisionWithArmy, army, army},
        {"an enemy's bullet passes through its own side", "Bullet", Layers::CollisionWithArmy, enemy, nullptr},
        {"the army's bomb bursts on the enemy", "Bomb", Layers::CollisionWithEnemy, enemy, enemy},
        {"an enemy's bomb hurts the army only", "Bomb", Layers::CollisionWithArmy, army, army},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share the same two units, so damage carries over. The army starts the last row
        // at 95, and the checks compare with the health at the start of the row.
        const int armyHealth = army->CurrentHealth(), enemyHealth = enemy->CurrentHealth();
        Projectile* p = PoolManager::Instance()->CreateProjectile<Projectile>(c.pool);
        p->gameObject()->setLayer(c.layer);
        IWeapon::Find(p->gameObject())->SetDamage(5);
        const Vector3 aim = c.aimedAt->CenterPositon();
        // 8 units at speed 12 take about 0.67 s, so the 1.5 s below leaves time for the hit. The
        // path runs along z, and the other unit stands 6 away in x.
        p->Shoot(aim + Vector3(0, 0, -8), aim, 12);
        RunFor(1.5);
        // Both sides are checked in every row; a null victim matches neither, so both must keep
        // their health.
        EXPECT_EQ(army->CurrentHealth(), armyHealth - (c.hurt == army ? 5 : 0));
        EXPECT_EQ(enemy->CurrentHealth(), enemyHealth - (c.hurt == enemy ? 5 : 0));
        RunFor(4.5);  // a burst shell lies 4 s before it goes back
        p->gameObject()->SetActive(false);
    }
}

TEST_F(DamageTest, TheRobotBossFiresRocketsOnlyWhenItsHitMomentsCome18sApart) {
    Arena();
    BattlePhysics();
    Pools({"Bullet", "Rocket"});
    auto bossStats = MakeStats("BossRobot", 5000, 20, 10);
    Unit* boss = Spawn(bossStats, Team::Enemy, Vector3(0, 0, 6));
    auto* volley = boss->transform()->Find("Model")->gameObject()->AddComponent<RoboBossAttackHandler>();
    volley->bulletID = "Bullet";
    volley->rocketID = "Rocket";
    // This is a bit mask, not a layer index, hence the shift.
    volley->armyLayer = 1u << Layers::Army;
    volley->rocketNumber = 4;
    // The high health keeps the soldiers alive through the volleys; a death would change how many
    // rockets are due.
    Unit* near1 = Spawn(MakeStats("Ninja", 5000, 1, 1), Team::Army, Vector3(-2, 0, 0));
    Spawn(MakeStats("Ninja", 5000, 1, 1), Team::Army, Vector3(2, 0, 0));
    Spawn(MakeStats("Ninja", 5000, 1, 1), Team::Army, Vector3(0, 0, -30));  // out of reach
    RunFrames(1);
    int rocketsSeen = 0;
    // Steps one frame at a time, 60 to the second, and keeps the highest number of rockets out at
    // once. A single look at the end could miss rockets that had already gone back to the pool.
    auto countRockets = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            RunFrames(1);
            rocketsSeen = std::max(rocketsSeen, Out("Rocket"));
        }
    };

    // Hit moments every 1.2 s: each restarts the volley before its six bullets are out.
    for (int hit = 0; hit < 5; ++hit) {
        // Six waits of 0.3 s make 1.8 s, and a new hit moment after 1.2 s starts the count again,
        // so the rocket stage is not reached.
        volley->HandleAttack(boss, near1);
        countRockets(1.2);
    }
    EXPECT_EQ(rocketsSeen, 0);
    EXPECT_GT(PoolManager::Instance()->GetPool("Bullet").pooledCount, 0) << "bullets did fly";

    // One hit moment left to run: six bullets 0.3 s apart, then one rocket per soldier in
    // reach (two, fewer than rocketNumber).
    volley->HandleAttack(boss, near1);
    // 1.75 s stops just short of the 1.8 s mark and the next 0.5 s crosses it. The peak is not
    // reset between phases, so the zero covers the whole test so far.
    countRockets(1.75);
    EXPECT_EQ(rocketsSeen, 0) << "not before the sixth bullet's wait";
    countRockets(0.5);
    EXPECT_EQ(rocketsSeen, 2);
}

TEST_F(DamageTest, ASecondHitDuringAPushMakesItLastLongerInTheFirstDirection) {
    Arena();
    auto* knockback = Create("Knockback")->AddComponent<KnockbackManager>();
    Unit* u = Spawn(MakeStats("Ninja", 100, 1, 1), Team::Army, Vector3(0, 0, 0));
    RunFrames(1);
    u->TakeDamage(1, DamageData{});
    // The later checks read through this pointer, so they rely on the manager keeping the record
    // in place, even after its time has run out.
    const KnockbackData* push = knockback->Find(u->Agent());
    ASSERT_NE(push, nullptr);
    const Vector3 first = push->force;
    EXPECT_NEAR(glm::length(first - (-u->transform()->forward() * 10.0f)), 0, 1e-4f) << "backwards, 10 per second";
    RunFor(0.1);
    // After a quarter turn "backwards" is a new direction, so a force worked out again by the
    // second hit would differ from the first.
    u->transform()->setRotation(engine::Quaternion(Vector3(0, glm::radians(90.0f), 0)));
    u->TakeDamage(1, DamageData{});
    // The second hit puts the time left at 0.2 s, so the push ends about 0.3 s after the first
    // hit. It is still running at 0.25 s and over at 0.35 s.
    EXPECT_FLOAT_EQ(push->time, 0.2f);
    EXPECT_EQ(push->force, first) << "the first push's direction stays";
    RunFor(0.15);
    EXPECT_GT(push->time, 0) << "still pushed 0.25 s after the first hit";
    RunFor(0.1);
    EXPECT_LT(push->time, 0);
}

}  // namespace
