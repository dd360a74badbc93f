#pragma once
// One soldier, in both phases of a level. In Hole mode it stands on the map as an item the
// hole can swallow; in Battle mode it is a fighter driven by its navigation agent.
//
// A unit template's root carries this component, a NavMeshAgent, a Rigidbody and one
// collider (SetMode refuses a unit without agent or collider). The root's scale when the unit
// is created is its origin scale, which battle mode multiplies by Stats.inBattleScale.
//
// This file holds the hole-phase side: creation, modes, swallowing and the item queries.
// Taking damage, dying and the per-frame battle step (IDamagable) come with the battle code.
#include <memory>
#include <string>

#include "engine/content/BoundEvent.h"
#include "engine/content/Enum.h"
#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/battle/Team.h"
#include "game/battle/UnitStats.h"
#include "game/data/GameSignal.h"
#include "game/hole/BaseCollectItem.h"

namespace engine {
class Collider;
class NavMeshAgent;
class Rigidbody;
class Transform;
}  // namespace engine

class Unit : public BaseCollectItem {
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
    bool IsCollected = false;
    float originScale = 1;  // local x scale when created
    Mode currentMode = Mode::Hole;
    int levelInstanceID = 0;  // the layout's id of this placement
    engine::Coroutine deactiveRoutine;

    // ---- queries
    const std::string& ID() const { return Stats->UnitID; }
    ::Team Team() const { return team; }
    bool IsDead() const { return isDead; }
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

    // The creation hook; a derived unit calls it first.
    void Awake() override;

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
            .Method("StopDeactiveRoutine", &Unit::StopDeactiveRoutine);
    }

protected:
    engine::Transform* mTransform = nullptr;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> mCollider;

private:
    engine::Routine DeactiveAfter(float seconds);
    // Seeds the shared generator with the object's id, so the idle pose is fixed per object.
    void RandomAnimation();
};
