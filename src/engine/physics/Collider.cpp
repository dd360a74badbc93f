/*
 * Ties a collider to its world's physics: enabling registers it, disabling unregisters it, and a
 * new parent or shape only queues it. What the physics knows of it sits in rec_, whose registered
 * flag tells bounds whether there is a shape to read. Apart from OnEnable, calls reach the physics
 * through ImplOf and do without it when the world has none.
 */
#include "engine/physics/Collider.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace detail;

ENGINE_REGISTER_TYPE(Collider)

namespace {
PhysicsWorld::Impl* ImplOf(const Component* c) {
    World* w = c->world();
    PhysicsWorld* pw = w ? w->FindSystem<PhysicsWorld>() : nullptr;
    return pw ? &pw->impl() : nullptr;
}
}  // namespace

Collider::Collider() : rec_(std::make_unique<ColliderRec>()) {}
Collider::~Collider() = default;

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Property<bool>("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger);
}

void Collider::OnEnable() { world()->System<PhysicsWorld>().impl().RegisterCollider(this); }
void Collider::OnDisable() {
    if (auto* w = ImplOf(this)) w->UnregisterCollider(this);
}
void Collider::OnTransformParentChanged() {
    if (auto* w = ImplOf(this)) w->QueueCollider(this);
}

void Collider::setIsTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    ShapeChanged();  // a trigger's box is built without faces
}

void Collider::ShapeChanged() {
    // Set even when there is no physics world to queue in, so the record still shows the change.
    rec_->shapeDirty = true;
    if (auto* w = ImplOf(this)) w->QueueCollider(this);
}

// Walks up from the collider's own object, so the nearest body wins. One that is not registered is
// passed over and the search goes on to the parents.
Rigidbody* Collider::attachedRigidbody() const {
    // Asked for every collider the hole pulls and every contact told: an exact type test (the
    // class is final) is a compare, where a dynamic_cast walked the class tree per component.
    for (const Transform* t = transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (typeid(*comp) == typeid(Rigidbody))
                if (auto* rb = static_cast<Rigidbody*>(comp.get()); rb->rec_->registered) return rb;
    return nullptr;
}

ColliderBounds Collider::bounds() const {
    ColliderBounds out{transform()->position(), Vector3(0)};
    auto* w = ImplOf(this);
    if (!w || !rec_->registered) return out;
    w->Sync();
    const ObjectRec* o = w->ObjectOf(const_cast<Collider*>(this));
    if (!o) return out;
    const btCollisionShape* shape = o->object->getCollisionShape();
    btTransform x = o->object->getWorldTransform();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // The child's transform is relative to the compound, so it goes on the right. Without this
        // step the box would cover the compound's other shapes too.
        x = x * compound->getChildTransform(rec_->childIndex);
        shape = compound->getChildShape(rec_->childIndex);
    }
    btVector3 lo, hi;
    shape->getAabb(x, lo, hi);
    // With lo 1 and hi 4 on an axis, the centre is 2.5 and the extent 1.5.
    out.center = ToV((lo + hi) * 0.5f);
    out.extents = ToV((hi - lo) * 0.5f);
    return out;
}

}  // namespace engine
