#pragma once
// A flat arena with a navmesh, the battle manager and target finding, and units built in
// code around a test animator whose hit moments the test raises itself.
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBoxSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Unit.h"
#include "game/battle/UnitStats.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/attack/AttackHandler.h"
#include "game/battle/targeting/FindNearestUnitManager.h"
#include "game/flow/GameBootstrap.h"

namespace battle_testing {

using engine::Vector3;

// Plays nothing; counts what the unit asks for and raises the hit moment on demand.
class TestAnimator : public ModelAnimator {
    ENGINE_COMPONENT(TestAnimator)
public:
    int attacks = 0, wins = 0, idles = 0, walks = 0, deaths = 0, hits = 0, greys = 0;
    bool frozen = false;
    AnimatorType Type() const override { return AnimatorType::Simple; }
    void PlayIdle() override { ++idles; }
    void PlayWalk() override { ++walks; }
    void PlayAttack() override {
        IsAttacking = true;
        ++attacks;
    }
    void PlayDead() override { ++deaths; }
    void PlayWin() override { ++wins; }
    void Freeze() override { frozen = true; }
    void UnFreeze() override { frozen = false; }
    void HitEffect() override { ++hits; }
    void MakeGrayScale() override { ++greys; }
    void HitMoment() { OnAttackEvent.Invoke(); }
};

// Records the blows it is asked to deal and deals them as a plain melee hit.
class RecordingHandler : public AttackHandler {
    ENGINE_COMPONENT(RecordingHandler)
public:
    std::vector<Unit*> targets;
    void HandleAttack(Unit* attacker, Unit* target) override {
        targets.push_back(target);
        target->TakeDamage(attacker->Damage, DamageData{});
    }
};

inline std::shared_ptr<UnitStats> MakeStats(const std::string& id, int health, int damage, int range,
                                            float speed = 3) {
    auto s = std::make_shared<UnitStats>();
    s->UnitID = id;
    s->Health = health;
    s->Damage = damage;
    s->AttackRange = range;
    s->MoveSpeed = speed;
    s->UsingRagdoll = false;
    return s;
}

class BattleTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        GameBootstrap::Install(*world);
    }
    // A 40 x 40 floor whose top is at y = 0, its navmesh, and the battle's managers.
    void Arena() {
        engine::GameObject* arena = Create("Arena");
        auto* surface = arena->AddComponent<engine::NavMeshSurface>();
        auto* floor = Create("Floor", arena->transform())->AddComponent<engine::NavBoxSource>();
        floor->center = Vector3(0, -0.5f, 0);
        floor->size = Vector3(40, 1, 40);
        floor->walkable = true;
        surface->BuildNavMesh();
        manager = Create("BattleManager")->AddComponent<BattleManager>();
        finder = Create("FindNearestUnitManager")->AddComponent<FindNearestUnitManager>();
    }
    // A unit of `stats` at `pos`, in battle mode, on its side of the manager.
    Unit* Spawn(const std::shared_ptr<UnitStats>& stats, Team team, Vector3 pos, bool join = true) {
        engine::GameObject* go = Create(stats->UnitID + (team == Team::Enemy ? "Enemy" : ""));
        go->SetActive(false);
        go->transform()->setPosition(pos);
        if (team == Team::Enemy) go->transform()->setRotation(engine::Quaternion(Vector3(0, glm::radians(180.0f), 0)));
        Unit* unit = go->AddComponent<Unit>();
        unit->Stats = stats;
        unit->team = team;
        go->AddComponent<engine::Rigidbody>();
        go->AddComponent<engine::CapsuleCollider>();
        go->AddComponent<engine::NavMeshAgent>()->setEnabled(false);
        engine::GameObject* model = Create("Model", go->transform());
        model->AddComponent<TestAnimator>();
        model->AddComponent<RecordingHandler>();
        go->SetActive(true);
        unit->SetMode(Unit::Mode::Battle);
        if (join) (team == Team::Army ? manager->AddArmy(unit) : manager->AddEnemy(unit));
        return unit;
    }
    static TestAnimator* Anim(Unit* u) { return static_cast<TestAnimator*>(u->Animator.get()); }
    static RecordingHandler* Handler(Unit* u) { return static_cast<RecordingHandler*>(u->GetAttackHandler()); }
    void Start() {
        finder->Init(manager->Armies(), manager->Enemies());
        manager->StartBattle();
    }

    BattleManager* manager = nullptr;
    FindNearestUnitManager* finder = nullptr;
};

}  // namespace battle_testing
