/*
 * Puts a component front on a Bullet rigid body that is held in a record shared with the physics
 * world. Enabling registers the component with that world, and the Bullet body may not exist yet
 * while setters and force calls already arrive. So most calls take one of two paths: act on the
 * live body, or store the value in fields and pending sums. Changes to kind or centre of mass
 * rebuild an existing body, while mass, gravity and constraints are applied in place. Moves on a
 * live body are only recorded here and listed for the world.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace detail;

ENGINE_REGISTER_TYPE(Rigidbody)

namespace {
// NaN compares false with everything, so v < min alone would let it through; isfinite rejects it
// and the infinities.
void CheckFinite(float v, float min, const char* what) {
    if (!std::isfinite(v) || v < min)
        throw std::invalid_argument(std::string("Rigidbody ") + what + " must be a finite value >= " +
                                    std::to_string(min) + ", got " + std::to_string(v));
}
// Looks the physics world up without creating it and gives null when there is none, so teardown
// cannot bring one to life.
PhysicsWorld::Impl* ImplOf(const Component* c) {
    World* w = c->world();
    PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    return pw ? &pw->impl() : nullptr;
}
}  // namespace

// The record exists from construction, so setters can store pending values before the component is
// enabled.
Rigidbody::Rigidbody() : rec_(std::make_unique<BodyRec>()) {}
Rigidbody::~Rigidbody() = default;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    // Values go through the setters, so reflected writes meet the same checks as calls from code.
    // The lower mass bound matches the one in setMass.
    t.Property<float>("mass", &Rigidbody::mass, &Rigidbody::setMass)
        .Range(1e-7, 1e9)
        .Property<float>("drag", &Rigidbody::drag, &Rigidbody::setDrag)
        .Property<float>("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
        .Property<bool>("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
        .Property<bool>("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
        .Property<RigidbodyConstraints>("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints);
}

void Rigidbody::OnEnable() { world()->System<PhysicsWorld>().impl().RegisterBody(this); }
void Rigidbody::OnDisable() {
    if (auto* w = ImplOf(this)) w->UnregisterBody(this);
}
void Rigidbody::OnTransformParentChanged() {
    if (!rec_->registered) return;
    auto* w = ImplOf(this);
    // Colliders below this object move with it in the hierarchy, so they are queued along with the
    // body instead of being rebuilt here.
    for (Collider* c : GetComponentsInChildren<Collider>(true)) w->QueueCollider(c);
    w->QueueBody(this);
}

// A change that needs the body rebuilt (shape, mass, kind): done now when it exists.
void Rigidbody::Changed() {
    if (!rec_->registered) return;
    auto* w = ImplOf(this);
    if (rec_->body)
        w->RebuildBody(this);
    else
        w->QueueBody(this);
}

void Rigidbody::setMass(float kg) {
    CheckFinite(kg, 1e-7f, "mass");
    if (kg == mass_) return;
    mass_ = kg;
    // Updated in place, which keeps the body and its motion. Inertia scales with mass, so it is
    // recomputed from the shape first; updateInertiaTensor then refreshes the world-space tensor
    // from it. A kinematic body only has the new value stored.
    if (btRigidBody* b = rec_->body.get(); b && !isKinematic_) {
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(kg, inertia);
        b->setMassProps(kg, inertia);
        b->updateInertiaTensor();
    }
}
void Rigidbody::setDrag(float d) {
    CheckFinite(d, 0, "drag");
    drag_ = d;
}
void Rigidbody::setAngularDrag(float d) {
    CheckFinite(d, 0, "angularDrag");
    angularDrag_ = d;
}
void Rigidbody::setUseGravity(bool value) {
    useGravity_ = value;
    if (auto* w = ImplOf(this); w && rec_->body) w->ApplyBodySettings(this);
}
void Rigidbody::setIsKinematic(bool value) {
    // An unchanged value returns early, since a real change costs a rebuild.
    if (value == isKinematic_) return;
    isKinematic_ = value;
    Changed();
}
void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (auto* w = ImplOf(this); w && rec_->body) w->ApplyBodySettings(this);
}

Vector3 Rigidbody::velocity() const {
    if (btRigidBody* b = rec_->body.get()) return ToV(b->getLinearVelocity());
    return rec_->pendingVelocity;
}
void Rigidbody::setVelocity(const Vector3& v) {
    if (isKinematic_) return;
    if (btRigidBody* b = rec_->body.get()) {
        // Bullet stores a set velocity as given, so the factor is applied here to keep frozen axes
        // still: (2, 5, 0) with factor (1, 0, 1) becomes (2, 0, 0).
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        // A sleeping body is not integrated, so without waking it the new velocity would have no
        // effect.
        b->activate(true);
    } else {
        rec_->pendingVelocity = v;
    }
}
Vector3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = rec_->body.get()) return ToV(b->getAngularVelocity());
    return rec_->pendingAngular;
}
void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (isKinematic_) return;
    if (btRigidBody* b = rec_->body.get()) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        b->activate(true);
    } else {
        rec_->pendingAngular = w;
    }
}

// An explicit centre wins; otherwise the one kept in the record is used.
Vector3 Rigidbody::centerOfMass() const { return comSet_ ? com_ : rec_->com; }
void Rigidbody::setCenterOfMass(const Vector3& local) {
    com_ = local;
    comSet_ = true;
    Changed();
}
void Rigidbody::ResetCenterOfMass() {
    comSet_ = false;
    Changed();
}
// The local offset is rotated and translated but not scaled.
Vector3 Rigidbody::worldCenterOfMass() const { return transform()->position() + transform()->rotation() * centerOfMass(); }

// Between steps the transform holds the body's pose (or the pose it is about to be given).
Vector3 Rigidbody::position() const { return transform()->position(); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = rec_->body.get();
    if (!b) {
        // Without a body, forces and velocity changes are summed apart. With mass 2, an
        // acceleration of 3 adds 6 to the pending force, and an impulse of 10 adds 5 to the
        // pending velocity, which velocity() reports at once.
        switch (mode) {
            case ForceMode::Force: rec_->pendingForce += f; break;
            case ForceMode::Acceleration: rec_->pendingForce += f * mass_; break;
            case ForceMode::Impulse: rec_->pendingVelocity += f / mass_; break;
            case ForceMode::VelocityChange: rec_->pendingVelocity += f; break;
        }
        return;
    }
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(ToBt(f)); break;
        case ForceMode::Acceleration: b->applyCentralForce(ToBt(f * mass_)); break;
        case ForceMode::Impulse: b->applyCentralImpulse(ToBt(f)); break;
        // The force and impulse calls apply the linear factor inside Bullet; setting the velocity
        // directly does not, so it is multiplied in here.
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (isKinematic_) return;
    btRigidBody* b = rec_->body.get();
    if (!b) {
        if (mode == ForceMode::Force) rec_->pendingTorque += t;
        else if (mode == ForceMode::VelocityChange) rec_->pendingAngular += t;
        else if (mode == ForceMode::Acceleration) rec_->pendingAngular += t * Time::fixedDeltaTime();
        return;
    }
    switch (mode) {
        case ForceMode::Force: b->applyTorque(ToBt(t)); break;
        case ForceMode::Impulse: b->applyTorqueImpulse(ToBt(t)); break;
        case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + ToBt(t) * b->getAngularFactor()); break;
        case ForceMode::Acceleration:
            // Becomes a direct change of spin over one fixed step, independent of the inertia
            // tensor: 10 with a step of 0.02 adds 0.2 rad/s.
            b->setAngularVelocity(b->getAngularVelocity() + ToBt(t * Time::fixedDeltaTime()) * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!rec_->body) {
        transform()->setPosition(p);
        return;
    }
    // The flags are tested before being set, so a body enters movers once even if both move calls
    // are made; a repeated call just replaces the target.
    if (auto* w = ImplOf(this); w && !rec_->hasMovePosition && !rec_->hasMoveRotation) w->movers.push_back(this);
    rec_->movePosition = p;
    rec_->hasMovePosition = true;
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!rec_->body) {
        transform()->setRotation(q);
        return;
    }
    if (auto* w = ImplOf(this); w && !rec_->hasMovePosition && !rec_->hasMoveRotation) w->movers.push_back(this);
    // Normalized because a quaternion that is not unit length does not describe a pure rotation.
    rec_->moveRotation = glm::normalize(q);
    rec_->hasMoveRotation = true;
}

void Rigidbody::Sleep() {
    btRigidBody* b = rec_->body.get();
    if (!b || isKinematic_) return;
    // Velocities are cleared first, otherwise the body would resume its old motion on waking.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}
void Rigidbody::WakeUp() {
    // The true forces activation, which Bullet otherwise skips for static and kinematic bodies.
    if (btRigidBody* b = rec_->body.get()) b->activate(true);
}
bool Rigidbody::IsSleeping() const {
    btRigidBody* b = rec_->body.get();
    // With no body yet, the answer is false.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
