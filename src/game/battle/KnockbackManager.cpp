/*
 * Turns hits on units into timed pushes on their navigation agents. While enabled, the manager
 * listens to Unit::OnTakeDamage; ApplyForce then opens or extends the agent's entry, and Update
 * spends the time left frame by frame before stilling the agent once. Entries are not erased,
 * because index_ stores positions in the vector.
 */
#include "game/battle/KnockbackManager.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/Unit.h"

ENGINE_REGISTER_TYPE(KnockbackManager)

namespace {
engine::Ref<KnockbackManager>& InstanceRef() {
    static engine::Ref<KnockbackManager> ref = [] {
        engine::StaticResets::Register([] { InstanceRef().reset(); });
        return engine::Ref<KnockbackManager>();
    }();
    return ref;
}
}  // namespace

KnockbackManager* KnockbackManager::Instance() { return InstanceRef().get(); }

void KnockbackManager::Awake() {
    InstanceRef() = this;
    knockbacks.reserve(1024);
    index_.reserve(1024);
}

void KnockbackManager::OnDestroy() {
    // Cleared only while it still points here, so a newer manager that took over in Awake is kept.
    if (InstanceRef().get() == this) InstanceRef().reset();
}

void KnockbackManager::OnEnable() {
    hitToken_ = Unit::OnTakeDamage.Add([this](Unit* unit, int) {
        if (engine::NavMeshAgent* agent = unit->Agent()) ApplyForce(agent, -unit->transform()->forward() * force);
    });
}

void KnockbackManager::OnDisable() { Unit::OnTakeDamage.Remove(hitToken_); }

void KnockbackManager::ApplyForce(engine::NavMeshAgent* agent, const engine::Vector3& push) {
    // A key can outlive its agent. Once the Ref is empty, a new agent at the same address gets a
    // fresh entry instead of the old one's push.
    if (auto it = index_.find(agent); it != index_.end() && knockbacks[it->second].agent) {
        Entry& e = knockbacks[it->second];
        e.data.time = duration;
        if (e.settled) e.data.force = push;  // a fresh push after the last one ran out
        e.settled = false;
        return;
    }
    index_[agent] = knockbacks.size();
    knockbacks.push_back(Entry{engine::Ref<engine::NavMeshAgent>(agent), agent, KnockbackData{duration, push}, false});
}

const KnockbackData* KnockbackManager::Find(const engine::NavMeshAgent* agent) const {
    auto it = index_.find(agent);
    return it != index_.end() && knockbacks[it->second].agent ? &knockbacks[it->second].data : nullptr;
}

void KnockbackManager::Update() {
    const float dt = engine::Time::deltaTime();
    for (Entry& e : knockbacks) {
        if (e.settled) continue;
        engine::NavMeshAgent* agent = e.agent.get();
        // A disabled agent keeps its remaining time. A killing blow ends up here, since Unit::Dead
        // turns the agent off before OnTakeDamage is raised.
        if (!agent || !agent->isActiveAndEnabled()) continue;
        // With 0.2 seconds and frames of 0.125, two frames push (0.2, then 0.075 left) and the
        // third stills the agent.
        if (e.data.time >= 0) {
            e.data.time -= dt;
            agent->setVelocity(agent->velocity() + e.data.force * dt);
        } else {
            // Stilled once; stilling it every frame after would hold the agent near a standstill.
            agent->setVelocity(engine::Vector3(0));
            e.settled = true;
        }
    }
}
