#pragma once
// One soldier, in both phases of a level. In Hole mode it stands on the map as an item the
// hole can swallow; in Battle mode it is a fighter driven by its navigation agent.
//
// A unit template's root carries this component, a NavMeshAgent, a Rigidbody and one
// collider (SetMode refuses a unit without agent or collider). The root's scale when the unit
// is created is its origin scale, which battle mode multiplies by Stats.inBattleScale.
//
// In a battle the unit never decides when to start or stop: the battle manager calls
// OnUpdate once a frame and ends the battle. A step: wait on a running attack clip, or face
// and hold the attack target, or pick a random opponent to chase and, every 5th frame, ask
// target finding for one within reach. Damage is dealt at the clip's hit moments through the
// child attack handler; a unit whose model never raises one never lands a hit.
#include <memory>
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/IDamagable.h"
#include "game/battle/Team.h"
#include "game/battle/UnitStats.h"
#include "game/data/GameSignal.h"
#include "game/hole/BaseCollectItem.h"

namespace engine {
class Collider;
class NavMeshAgent;
class MeshRenderer;
class Rigidbody;
class Transform;
}  // namespace engine
class AttackHandler;
class ModelAnimator;

class Unit : public BaseCollectItem, public IDamagable {
    ENGINE_COMPONENT(Unit)
public:
    ENGINE_NESTED_ENUM(Mode, Hole = 0, Battle = 1)

    // ---- set in the template
    std::shared_ptr<UnitStats> Stats;
    ::Team team = ::Team::Army;
    // When set, the unit does nothing else while its attack animation runs.
    bool waittingAttackForNextAction = false;
    engine::BoundEvent onHit, onDead, onSetModeBattle;
    engine::BoundEvent OnFreezing, OnUnFreeze;
    // Invoked with the unit after each hit it deals.
    engine::BasicBoundEvent<engine::Ref<Unit>> OnAttackUnitEvent;

    // ---- static events
    static GameSignalOf<Unit*> OnUnitDead;         // once, when a unit dies
    static GameSignalOf<Unit*, int> OnTakeDamage;  // every hit on a living unit
    static GameSignalOf<Unit*> OnDeactive;         // a dead unit's body is hidden

    // ---- run-time state
    int health = 0;
    int Damage = 0;  // one hit; attack handlers read it
    float AttackAnimationSpeed = 1;
    float sqrAttackRange = 0;  // Stats.AttackRange squared
    bool isDead = false;
    bool isFreezing = false;
    bool IsCollected = false;
    float originScale = 1;  // local x scale when created
    Mode currentMode = Mode::Hole;
    int levelInstanceID = 0;  // the layout's id of this placement
    engine::Coroutine deactiveRoutine;
    engine::Ref<Unit> attackEnemy;  // the opponent being hit, or none
    engine::Ref<Unit> chaseEnemy;   // the opponent being walked to, or none
    bool battleStarted = false;
    float waitAttackTime = 0;  // seconds spent waiting on attack clips; reset only past 3.5 s
    float lastDamage = 0;      // the last hit taken; sizes the death push
    engine::Ref<ModelAnimator> Animator;

    // ---- queries
    const std::string& ID() const { return Stats->UnitID; }
    ::Team Team() const { return team; }
    bool IsDead() const { return isDead; }
    bool IsFreezing() const { return isFreezing; }
    int CurrentHealth() const { return health; }
    engine::NavMeshAgent* Agent() const;
    // Aim point of projectiles and effects: the position raised by the local y scale.
    engine::Vector3 CenterPositon() const;

    // ---- as the hole sees it
    int SortingIndex() const override { return Stats->SortingIndex; }
    ::CollectItemType CollectItemType() const override;
    float CollectXp() const override { return Stats->Xp; }
    ::CollectVibrateLevel VibrateLevel() const override { return Stats->VibrateLevel; }
    int MoneyAmount() const override { return 0; }
    int GemAmount() const override { return Stats->IsGemBoy ? Stats->BonusGem : 0; }
    float Power() const override { return Stats->Power; }
    // Disables the collider and hides the unit 3 s later; a gem boy is remembered in the
    // profile so later loads of the level leave it out.
    void OnCollect(Hole* hole) override;

    // Throws "Agnet NULL" / "mCollider NULL" for a template without agent or collider.
    void SetMode(Mode mode);
    void SetLevelInstanceID(int id) { levelInstanceID = id; }
    // Cancels the pending hide after swallowing (the battle set-up keeps swallowed soldiers).
    void StopDeactiveRoutine();

    // ---- battle
    // Every unit starts when the battle manager raises OnBattleStart (reinforcements call it
    // themselves): it takes its avoidance priority.
    void StartBattle();
    // The per-frame battle step, called by the battle manager.
    void OnUpdate();
    // Starts hitting `enemy` unless the unit already hits a living one.
    void Attack(Unit* enemy);
    void StopMoving();
    void ResetFinding();
    // A random opponent anywhere on the field, or null.
    Unit* FindOpponentor();
    // The animator's hit moment: the attack handler hits the attack target, even a dead one.
    void OnAttackEvent();
    // Every hit in the game comes here. The hit effect and OnHit always play; a living unit
    // loses health, dies at 0 (OnUnitDead) and then raises OnTakeDamage, the killing hit too.
    void TakeDamage(int damage, DamageData data) override;
    // Dies once: greys, drops out of the crowd, falls (with a push when the kind ragdolls)
    // and is hidden 3 s of real time later (OnDeactive).
    void Dead();
    // A frozen unit stands still, ignores the battle start and the cheer, and thaws as it dies.
    void Freeze();
    void UnFreeze();
    // Cheers; ignored while frozen.
    void Win();
    // The mesh renderer of a shader-animated model, if the unit has one.
    bool TryGetAnimationMeshRender(engine::MeshRenderer*& renderer) const;
    AttackHandler* GetAttackHandler() const;

    // The creation hook; a derived unit calls it first.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<Unit>& t) {
        t.Field("Stats", &Unit::Stats)
            .Field("team", &Unit::team)
            .Field("waittingAttackForNextAction", &Unit::waittingAttackForNextAction)
            .Field("onHit", &Unit::onHit)
            .Field("onDead", &Unit::onDead)
            .Field("onSetModeBattle", &Unit::onSetModeBattle)
            .Field("OnFreezing", &Unit::OnFreezing)
            .Field("OnUnFreeze", &Unit::OnUnFreeze)
            .Field("OnAttackUnitEvent", &Unit::OnAttackUnitEvent)
            .Method("SetLevelInstanceID", &Unit::SetLevelInstanceID)
            .Method("StopDeactiveRoutine", &Unit::StopDeactiveRoutine)
            .Method("StartBattle", &Unit::StartBattle)
            .Method("Freeze", &Unit::Freeze)
            .Method("UnFreeze", &Unit::UnFreeze)
            .Method("Win", &Unit::Win);
    }

protected:
    // The hit reaction (invokes onHit); the bonus pig throws a coin instead.
    virtual void OnHit(DamageData data);
    // The death's look: the push and the hide 3 s later; the bonus pig bursts instead.
    virtual void DeadPreformance();
    // Hides the body and raises OnDeactive, 3 s of real time after the death.
    void HideBodyLater();

    engine::Ref<AttackHandler> attackHandler;
    engine::Transform* mTransform = nullptr;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> mCollider;

private:
    engine::Routine DeactiveAfter(float seconds);
    engine::Routine HideBody(float seconds);
    // Heads the agent for `target` unless it already heads for about the same point: a
    // path is re-aimed only once the target has moved a little.
    void HeadFor(const Unit* target);
    // The animator and the agent as of the world's destruction count rawCheckedAt_: going
    // through their Refs is one more scattered load each, per unit per frame.
    void CheckRaw() const;
    mutable ModelAnimator* animatorRaw_ = nullptr;
    mutable engine::NavMeshAgent* agentRaw_ = nullptr;
    mutable uint64_t rawCheckedAt_ = ~uint64_t{0};
    const Unit* headingFor_ = nullptr;
    engine::Vector3 heading_{0, 0, 0};
    int battleStartToken_ = 0;
    // Seeds the shared generator with the object's id, so the idle pose is fixed per object.
    void RandomAnimation();
};
