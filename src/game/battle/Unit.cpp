/*
 * Carries one fighter from setup through the fight to its death. Awake copies the stats and finds
 * the components, SetMode switches between hole map and battle, and StartBattle opens OnUpdate.
 * There a unit chases a random opponent until one comes within reach, then stands and attacks it.
 * The blow lands when the animator raises its attack event, which OnAttackEvent passes to the
 * AttackHandler. Damage arrives in TakeDamage, and at zero health Dead shuts the unit down, asks
 * BattleManager to remove it and tells the listeners.
 */
#include "game/battle/Unit.h"

#include <stdexcept>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/Time.h"
#include "engine/graphics/Renderer.h"
#include "framework/Helpers/GameUtils.h"
#include "framework/Helpers/Layers.h"
#include "framework/Helpers/LookAtUtils.h"
#include "game/battle/BattleManager.h"
#include "game/battle/animation/ModelAnimator.h"
#include "game/battle/animation/UnitMaterialBaker.h"
#include "game/battle/attack/AttackHandler.h"
#include "game/battle/feedback/DamageTextSpawn.h"
#include "game/battle/targeting/FindNearestUnitManager.h"
#include "game/data/GameSetting.h"
#include "game/data/Profile.h"
#include "game/level/PoolManager.h"

ENGINE_REGISTER_TYPE(Unit)

GameSignalOf<Unit*> Unit::OnUnitDead;
GameSignalOf<Unit*, int> Unit::OnTakeDamage;
GameSignalOf<Unit*> Unit::OnDeactive;

namespace {
// Listeners belong to one world's objects; a new world starts without them.
const bool kResetRegistered = [] {
    engine::StaticResets::Register([] {
        Unit::OnUnitDead.Clear();
        Unit::OnTakeDamage.Clear();
        Unit::OnDeactive.Clear();
    });
    return true;
}();
}  // namespace

void Unit::Awake() {
    if (!Stats)
        throw std::runtime_error("Unit " + name() + " has no Stats (set \"Stats\": \"@UnitStats/<id>\")");
    mTransform = transform();
    agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    rb = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    mCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    Animator = engine::Ref<ModelAnimator>(GetComponentInChildren<ModelAnimator>(true));
    attackHandler = engine::Ref<AttackHandler>(GetComponentInChildren<AttackHandler>(true));
    if (UnitMaterialBaker* baker = UnitMaterialBaker::Instance()) baker->Bake(this);

    // Kinematic, so forces do not move the body until it is released, as DeadPreformance does for
    // ragdolls.
    if (rb) {
        rb->setIsKinematic(true);
        rb->setDrag(0.5f);
        rb->setConstraints(engine::RigidbodyConstraints::None);
        rb->setCenterOfMass(engine::Vector3(0, mTransform->localScale().y, 0));
    }
    health = Stats->Health;
    Damage = Stats->Damage;
    AttackAnimationSpeed = Stats->AttackAnimationSpeed;
    // Squared, to compare with squared distances without a root: range 3 is kept as 9.
    sqrAttackRange = static_cast<float>(Stats->AttackRange * Stats->AttackRange);
    if (agent) {
        agent->speed = Stats->MoveSpeed;
        agent->stoppingDistance = static_cast<float>(Stats->AttackRange);
    }
    // Only x is kept, so SetMode gives the unit a uniform scale whatever y and z were.
    originScale = mTransform->localScale().x;
    if (ModelAnimator* animator = Animator.get()) {
        animator->OnAttackEvent.AddListener(this, &Unit::OnAttackEvent);
        animator->SetAttackSpeed(Stats->AttackAnimationSpeed);
    }
}

void Unit::OnEnable() {
    // Heard only while enabled: a unit that is disabled when the signal fires does not start
    // fighting.
    battleStartToken_ = BattleManager::OnBattleStart.Add([this] { StartBattle(); });
}

void Unit::OnDisable() {
    BattleManager::OnBattleStart.Remove(battleStartToken_);
}

void Unit::CheckRaw() const {
    // The raw pointers can go stale only when an object is destroyed, so they are read again only
    // after the world's count of destroyed objects has moved.
    const uint64_t destroyed = world()->destroyedObjects();
    if (destroyed == rawCheckedAt_) return;
    rawCheckedAt_ = destroyed;
    animatorRaw_ = Animator.get();
    agentRaw_ = agent.get();
}

engine::NavMeshAgent* Unit::Agent() const {
    CheckRaw();
    return agentRaw_;
}

engine::Vector3 Unit::CenterPositon() const {
    const engine::Transform* t = transform();
    // One unit up times the scale: at scale 1.5 the point is 1.5 above the position.
    return t->position() + engine::Vector3(0, 1, 0) * t->localScale().y;
}

::CollectItemType Unit::CollectItemType() const {
    return Stats->IsGemBoy ? ::CollectItemType::GemBoy : ::CollectItemType::Army;
}

void Unit::OnCollect(Hole* /*hole*/) {
    if (mCollider) mCollider->setEnabled(false);
    IsCollected = true;
    // The object goes inactive three seconds later unless StopDeactiveRoutine is called first. A
    // gem boy's id is recorded at once, not after the delay.
    deactiveRoutine = StartCoroutine(DeactiveAfter(3));
    if (Stats->IsGemBoy) Profile::Instance().CollectedGemBoyIds().push_back(levelInstanceID);
}

void Unit::StopDeactiveRoutine() {
    StopCoroutine(deactiveRoutine);
}

engine::Routine Unit::DeactiveAfter(float seconds) {
    co_await engine::Wait(seconds);
    gameObject()->SetActive(false);
}

void Unit::SetMode(Mode mode) {
    currentMode = mode;
    if (!agent) throw std::runtime_error("Agnet NULL");
    if (!mCollider) throw std::runtime_error("mCollider NULL");

    const bool battle = mode == Mode::Battle;
    agent->setEnabled(battle);
    // A trigger in battle, where the agent does the moving, and solid otherwise. Dead makes it
    // solid again for the body.
    mCollider->setIsTrigger(battle);
    if (battle) {
        // Replaces whatever scale the hole map gave the unit.
        const float s = Stats->inBattleScale * originScale;
        // An inBattleScale of 1.2 on an originScale of 0.5 gives 0.6 on each axis.
        mTransform->setLocalScale(engine::Vector3(s, s, s));
        if (rb) rb->setIsKinematic(true);
        // OnCollect switched the collider off, so a unit swallowed on the hole map needs it back
        // here.
        mCollider->setEnabled(true);
        onSetModeBattle.Invoke();
    }
    gameObject()->setLayer(team == ::Team::Enemy ? Layers::Enemy : Layers::Army);
    RandomAnimation();
}

void Unit::RandomAnimation() {
    // Seeding with the instance id gives the same unit the same pick on each call. The generator
    // is shared, so later draws follow from this seed too.
    engine::Random::InitState(static_cast<uint32_t>(gameObject()->GetInstanceID()));
    // Below 0.01 attacks, from there to 0.08 cheers, the rest idles: about 1, 7 and 92 percent. A
    // draw of 0.05 cheers.
    const float v = engine::Random::value();
    ModelAnimator* animator = Animator.get();
    if (!animator) return;
    if (v < 0.01f)
        animator->PlayAttack();
    else if (v < 0.08f)
        animator->PlayWin();
    else
        animator->PlayIdle();
}

// ============================================================================ battle
void Unit::StartBattle() {
    battleStarted = true;
    if (agent) agent->avoidancePriority = GameUtils::GetAgentProperty(*Stats);
}

void Unit::OnUpdate() {
    if (!battleStarted || isFreezing || currentMode == Mode::Hole || isDead) return;
    CheckRaw();
    ModelAnimator* animator = animatorRaw_;
    engine::NavMeshAgent* nav = agentRaw_;

    // A slow swing runs to its end first; a clip that never reports its end is let go.
    if (waittingAttackForNextAction && animator && animator->IsAttacking) {
        waitAttackTime += engine::Time::deltaTime();
        // The timeout only clears the flag; this frame still ends here, and targeting resumes on
        // the next one.
        if (waitAttackTime > 3.5f) {
            animator->IsAttacking = false;
            waitAttackTime = 0;
        }
        return;
    }

    // An attack target comes before the chase. When it has died, this frame only clears both
    // targets; a new opponent is drawn on the next.
    if (Unit* target = attackEnemy.get()) {
        LookAtUtils::UpdateLookAt(mTransform, target->transform(), 10);
        if (target->IsDead())
            ResetFinding();
        else
            // The agent stays stopped; following the target's moves is all a new path would
            // do here, and costs far less than planning one a frame.
            HeadFor(target);
        return;
    }

    Unit* chase = chaseEnemy.get();
    // The new target is only stored now; walking begins on the next frame. The draw can hit a unit
    // that died this frame and is still listed, and then the next frame's IsDead check draws
    // again.
    if (!chase || chase->IsDead()) {
        chaseEnemy = engine::Ref<Unit>(FindOpponentor());
        return;
    }

    if (animator) animator->PlayWalk();
    if (nav && nav->isActiveAndEnabled()) {
        // StopMoving left the agent stopped for the last attack, and it would not walk without
        // this.
        nav->setIsStopped(false);
        HeadFor(chase);
    }
    // All chasers ask on the same frames; those that moved earlier this frame are seen where
    // they stand now.
    if (engine::Time::frameCount() % 5 == 0)
        if (FindNearestUnitManager* finder = FindNearestUnitManager::Instance())
            if (Unit* inReach = finder->FindNearestEnemy(this)) Attack(inReach);
}

void Unit::HeadFor(const Unit* target) {
    CheckRaw();
    engine::NavMeshAgent* nav = agentRaw_;
    if (!nav || !nav->isActiveAndEnabled()) return;
    const engine::Vector3 at = target->transform()->position();
    // Measured from the last accepted destination, ignoring height. A shift of 0.2 in x and 0.1 in
    // z gives 0.05, below 0.0625, and keeps the path; 0.2 in both gives 0.08 and plans a new one.
    const engine::Vector3 d = at - heading_;
    // A quarter of a metre is well inside every unit's reach and any agent's radius.
    if (target == headingFor_ && nav->hasPath() && d.x * d.x + d.z * d.z < 0.0625f) return;
    // Remembered only when accepted, so a refused destination is tried again on the next call.
    if (nav->SetDestination(at)) {
        headingFor_ = target;
        heading_ = at;
    }
}

void Unit::Attack(Unit* enemy) {
    // A living target is kept; another enemy in reach is ignored until it dies.
    if (const Unit* current = attackEnemy.get(); current && !current->IsDead()) return;
    if (isDead || !enemy || enemy->IsDead()) return;
    attackEnemy = engine::Ref<Unit>(enemy);
    StopMoving();
    if (ModelAnimator* animator = Animator.get()) animator->PlayAttack();
}

void Unit::StopMoving() {
    engine::NavMeshAgent* nav = agent.get();
    if (!nav || !nav->isActiveAndEnabled()) return;
    nav->setVelocity(engine::Vector3(0));
    nav->setIsStopped(true);
}

void Unit::ResetFinding() {
    attackEnemy.reset();
    chaseEnemy.reset();
    if (ModelAnimator* animator = Animator.get()) {
        animator->PlayIdle();
        // A flag left set would hold a unit that waits for its swing in OnUpdate until the 3.5
        // second timeout.
        animator->IsAttacking = false;
    }
}

Unit* Unit::FindOpponentor() {
    BattleManager* manager = BattleManager::Instance();
    if (!manager) return nullptr;
    const BattleManager::UnitList& opponents = manager->GetEnemyList(this);
    if (opponents.empty()) return nullptr;
    // The upper bound is exclusive: four opponents give indices 0 to 3.
    return opponents[engine::Random::Range(0, static_cast<int>(opponents.size()))].get();
}

void Unit::OnAttackEvent() {
    // The target can be gone between the start of the swing and this event; the swing then hits
    // nothing.
    Unit* target = attackEnemy.get();
    AttackHandler* handler = attackHandler.get();
    if (!target || !handler) return;
    handler->HandleAttack(this, target);
    OnAttackUnitEvent.Invoke(engine::Ref<Unit>(this));
}

void Unit::TakeDamage(int damage, DamageData data) {
    // Stored before Dead can run, because DeadPreformance sizes the throw by it.
    lastDamage = static_cast<float>(damage);
    if (ModelAnimator* animator = Animator.get()) animator->HitEffect();
    OnHit(data);
    // A body still flashes and raises onHit, but loses no health and raises no OnTakeDamage.
    if (isDead) return;
    health -= damage;
    // Dead comes first, so OnTakeDamage listeners see a killed unit already dead. They get the
    // full damage: 50 on 30 health reports 50.
    if (health <= 0) Dead();
    OnTakeDamage.Invoke(this, damage);
    DamageTextSpawn::Spawn(damage, mTransform->position() + engine::Vector3(0, 1, 0) * mTransform->localScale().y,
                           team);
}

void Unit::OnHit(DamageData /*data*/) { onHit.Invoke(); }

void Unit::Dead() {
    if (isDead) return;
    // Set before anything else, so a nested call returns at once and UnFreeze does not restart the
    // search for targets.
    isDead = true;
    UnFreeze();  // isDead is set, so the targets stay as they are

    if (ModelAnimator* animator = Animator.get()) animator->PlayDead();
    if (engine::NavMeshAgent* nav = agent.get()) nav->setEnabled(false);
    if (mCollider) mCollider->setIsTrigger(false);

    if (AudioManager* audio = AudioManager::Instance()) audio->PlayDeathSfx();
    if (PoolManager* pools = PoolManager::Instance(); pools && pools->allPools.count("Dead")) pools->DeadEffect(this);

    if (BattleManager* manager = BattleManager::Instance()) manager->RequestRemoveUnit(this);

    DeadPreformance();
    if (ModelAnimator* animator = Animator.get()) animator->MakeGrayScale();
    gameObject()->setLayer(Layers::Fragment);

    // Raised last, when the layer, the agent and the removal request are already settled.
    OnUnitDead.Invoke(this);
    onDead.Invoke();
}

void Unit::DeadPreformance() {
    if (Stats->UsingRagdoll && rb) {
        // Heavier killing blows throw further: x1 at 0 damage up to x3.5 from 250 on.
        const float t = std::clamp(lastDamage / 250.0f, 0.0f, 1.0f);
        // Scales only the upward part; the backward push does not depend on the damage. A blow of
        // 100 gives t = 0.4 and f = 2.
        const float f = 1.0f + (3.5f - 1.0f) * t;
        // A kinematic body ignores forces, so this has to come before AddForce.
        rb->setIsKinematic(false);
        const GameSetting& setting = *GameSetting::Instance();
        const float back = GameUtils::GetRandomInRange(setting.UnitDeadKnockbackForce);
        const float up = GameUtils::GetRandomInRange(setting.UnitDeadUpForce);
        const engine::Vector3 push =
            (-mTransform->forward() * back + engine::Vector3(0, 1, 0) * up * f) * Stats->RagdollPercent;
        rb->AddForce(push, engine::ForceMode::Impulse);
    }
    HideBodyLater();
}

void Unit::HideBodyLater() { StartCoroutine(HideBody(3)); }

engine::Routine Unit::HideBody(float seconds) {
    // Real time, unlike the Wait in DeactiveAfter, so bodies also disappear while game time is
    // slowed or paused.
    co_await engine::WaitRealtime(seconds);
    gameObject()->SetActive(false);
    OnDeactive.Invoke(this);
}

void Unit::Freeze() {
    if (isDead) return;
    setEnabled(false);
    if (ModelAnimator* animator = Animator.get()) animator->Freeze();
    OnFreezing.Invoke();
    StopMoving();
    isFreezing = true;
}

// Dead calls this for units that were not frozen as well, so each step must also suit a unit in
// normal motion. Dead does so before it disables the agent.
void Unit::UnFreeze() {
    setEnabled(true);
    if (ModelAnimator* animator = Animator.get()) animator->UnFreeze();
    OnUnFreeze.Invoke();
    if (engine::NavMeshAgent* nav = agent.get(); nav && nav->isActiveAndEnabled()) nav->setIsStopped(false);
    isFreezing = false;
    // The old targets may have died during the freeze, so a living unit starts its search over.
    if (!isDead) ResetFinding();
}

void Unit::Win() {
    // A frozen unit does not cheer and keeps its targets.
    if (isFreezing) return;
    setEnabled(false);
    StopMoving();
    // The battle is over: a cheering unit stands. A stopped agent that kept its path would
    // still have the crowd follow the path's corners every frame, behind the popup and the
    // loading screen.
    if (engine::NavMeshAgent* nav = agent.get(); nav && nav->isActiveAndEnabled()) nav->ResetPath();
    attackEnemy.reset();
    chaseEnemy.reset();
    if (ModelAnimator* animator = Animator.get()) animator->PlayWin();
}

AttackHandler* Unit::GetAttackHandler() const { return attackHandler.get(); }

bool Unit::TryGetAnimationMeshRender(engine::MeshRenderer*& renderer) const {
    // Nulled first, so each false return leaves the caller with null rather than an old pointer.
    renderer = nullptr;
    const ModelAnimator* animator = Animator.get();
    if (!animator || animator->Type() != AnimatorType::Optimize) return false;
    renderer = animator->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr;
}
