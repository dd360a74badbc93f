#include "game/battle/Unit.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/Helpers/Layers.h"
#include "game/data/Profile.h"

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
    // The animator, attack handler, outline and material bake are wired by the battle code.

    if (rb) {
        rb->setIsKinematic(true);
        rb->setDrag(0.5f);
        rb->setConstraints(engine::RigidbodyConstraints::None);
        rb->setCenterOfMass(engine::Vector3(0, mTransform->localScale().y, 0));
    }
    health = Stats->Health;
    Damage = Stats->Damage;
    AttackAnimationSpeed = Stats->AttackAnimationSpeed;
    sqrAttackRange = static_cast<float>(Stats->AttackRange * Stats->AttackRange);
    if (agent) {
        agent->speed = Stats->MoveSpeed;
        agent->stoppingDistance = static_cast<float>(Stats->AttackRange);
    }
    originScale = mTransform->localScale().x;
}

engine::NavMeshAgent* Unit::Agent() const {
    return agent.get();
}

engine::Vector3 Unit::CenterPositon() const {
    const engine::Transform* t = transform();
    return t->position() + engine::Vector3(0, 1, 0) * t->localScale().y;
}

::CollectItemType Unit::CollectItemType() const {
    return Stats->IsGemBoy ? ::CollectItemType::GemBoy : ::CollectItemType::Army;
}

void Unit::OnCollect(Hole* /*hole*/) {
    if (mCollider) mCollider->setEnabled(false);
    IsCollected = true;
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
    mCollider->setIsTrigger(battle);
    if (battle) {
        // Replaces whatever scale the hole map gave the unit.
        const float s = Stats->inBattleScale * originScale;
        mTransform->setLocalScale(engine::Vector3(s, s, s));
        if (rb) rb->setIsKinematic(true);
        mCollider->setEnabled(true);
        onSetModeBattle.Invoke();
    }
    gameObject()->setLayer(team == ::Team::Enemy ? Layers::Enemy : Layers::Army);
    RandomAnimation();
}

void Unit::RandomAnimation() {
    engine::Random::InitState(static_cast<uint32_t>(gameObject()->GetInstanceID()));
    const float v = engine::Random::value();
    // Attack below 0.01, win below 0.08, else idle; the battle code plays it on the animator.
    static_cast<void>(v);
}
