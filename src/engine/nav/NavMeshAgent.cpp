/*
 * Ties an agent component to NavWorld: it joins on enable, leaves on disable, and passes
 * destination, distance, reset and warp calls on through nav_. While nav_ is null those calls do
 * nothing and return false or 0 where they return a value.
 */
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/World.h"
#include "engine/nav/NavWorld.h"

namespace engine {

ENGINE_REGISTER_TYPE(NavMeshAgent)

void NavMeshAgent::OnEnable() {
    world()->System<NavWorld>().AddAgent(this);
}

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->RemoveAgent(this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    return nav_ && nav_->PathAgent(this, target);
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (!hasPath_) return NavMeshPathStatus::PathInvalid;
    return partial_ ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
}

float NavMeshAgent::remainingDistance() {
    return nav_ ? nav_->AgentRemainingDistance(this) : 0.0f;
}

void NavMeshAgent::ResetPath() {
    if (nav_) nav_->ResetAgentPath(this);
}

Vector3 NavMeshAgent::velocity() const {
    return velocityWritten_ ? writtenVelocity_ : velocity_;
}

void NavMeshAgent::setVelocity(const Vector3& v) {
    // Without a slot the write is dropped; otherwise velocity() returns the written value for as
    // long as velocityWritten_ is set.
    if (slot_ < 0) return;
    writtenVelocity_ = v;
    velocityWritten_ = true;
}

bool NavMeshAgent::Warp(const Vector3& pos) {
    return nav_ && nav_->WarpAgent(this, pos);
}

}  // namespace engine
