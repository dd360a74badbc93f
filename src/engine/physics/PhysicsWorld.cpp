// The physics world on Bullet.
//
// Index
//   1. Layer filter and small helpers
//   2. World set-up, settings
//   3. Registration of colliders and bodies
//   4. Shapes and Bullet objects
//   5. Sync (transforms, layers, structure -> Bullet)
//   6. The step
//   7. Contacts and their delivery
//   8. Queries
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine {

using namespace detail;

// ============================================================================ 1. filter, helpers
namespace detail {
// Closest point on triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // The dot products d1 to d6 tell which part of the triangle lies nearest to p. Corners and
    // edges are tried first and return early, so the weights at the end are computed only for a
    // point that projects inside the face.
    btVector3 ab = b - a, ac = c - a, ap = p - a;
    btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    btVector3 bp = p - b;
    btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    btScalar vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. With a (0,0,0), b (1,0,0), c (0,1,0) and p (0.5,-1,0): d1 = 0.5, d2 =
    // -1, d3 = -0.5, d4 = -1, so vc = -0.5 - 0.5 = -1 and the result is a + ab * (0.5 / 1) =
    // (0.5,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    btVector3 cp = p - c;
    btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    btScalar denom = va + vb + vc;
    // va, vb and vc add up to the squared length of the triangle's normal, so a sum near zero
    // means a triangle without area, and dividing by it would give useless weights.
    if (std::fabs(denom) < SIMD_EPSILON) return a;  // degenerate triangle
    btScalar v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}
void MeshShape::Rebuilt(const MeshData& data) {
    // The bounds start inside out, so the first vertex visited sets both ends on each axis.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int index : data.indices) {
        // Walks the indices rather than the vertices: a vertex that no triangle uses must not
        // widen the bounds, as a pass over the triangles would not see it either.
        const btScalar* v = &data.vertices[3 * static_cast<size_t>(index)];
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        m_localAabbMax[k] = hi[k] + m_collisionMargin;
        m_localAabbMin[k] = lo[k] - m_collisionMargin;
    }
#ifndef NDEBUG
    // The tree is quantized within these bounds: any other value would change the contacts.
    const btVector3 min = m_localAabbMin, max = m_localAabbMax;
    // This overwrites the members just set, which is why they were copied first; the comparison
    // asks for exact equality, not closeness.
    recalcLocalAabb();
    if (!(min == m_localAabbMin && max == m_localAabbMax))
        throw std::logic_error("MeshShape::Rebuilt: the bounds differ from the triangle mesh's own");
#endif
    // Must come after the bounds are set, since the tree is built from them. The old tree is
    // released by this call.
    buildOptimizedBvh();
}
}  // namespace detail

namespace {

// A touch this close counts as a collision (the contact offset); triggers need real overlap.
constexpr btScalar kCollisionEnterDistance = 0.01f;
constexpr btScalar kTriggerEnterDistance = 0.0f;
constexpr btScalar kSleepLinear = 0.1f;   // m/s
constexpr btScalar kSleepAngular = 0.1f;  // rad/s
// Every object gets this value, and Bullet's default rule multiplies the two sides, so a touching
// pair works with 0.6 * 0.6 = 0.36.
constexpr btScalar kFriction = 0.6f;

// AddOwn and RebuildBody store the address of the object's ObjectRec in the user pointer, so a
// record must stay where it is for as long as its object is in the world.
ObjectRec* RecOf(const btCollisionObject* o) { return o ? static_cast<ObjectRec*>(o->getUserPointer()) : nullptr; }

// Objects of one body never meet. A trigger pair needs a body on at least one side, and a
// kinematic one will do; a solid pair needs a dynamic object, so a kinematic box against a static
// wall gives no contacts. A follower counts as not dynamic even when its body is.
bool PairWanted(const ObjectRec& a, const ObjectRec& b) {
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    if (a.trigger || b.trigger) return a.rigidbody || b.rigidbody;
    return a.dynamic || b.dynamic;
}

// Disabled components hear contacts too; one destroyed no longer does.
bool HearsTriggers(const GameObject* go) {
    for (const auto& c : go->components())
        if (!c->destroyed() && (c->CallbackMask() & kTriggerCallbacks)) return true;
    return false;
}

// The objects its contacts are told to (see SendTo).
bool Listens(const ObjectRec& r) {
    for (const Collider* c : r.colliders)
        if (HearsTriggers(c->gameObject())) return true;
    return r.rigidbody && HearsTriggers(r.rigidbody->gameObject());
}

// Visits every broadphase proxy whose box meets [lo, hi], without allocating; fn may take
// the proxy's tree volume too.
template <class Fn>
struct ProxyVisitor : btDbvt::ICollide {
    Fn& fn;
    explicit ProxyVisitor(Fn& f) : fn(f) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* leaf) override {
        auto* o = static_cast<btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject);
        if constexpr (std::is_invocable_v<Fn&, btCollisionObject*, const btDbvtVolume&>)
            fn(o, leaf->volume);
        else
            fn(o);
    }
};
// The stack is shared and restarted by each walk, so fn must not begin another walk with the same
// one. Callers that need more than a flag set collect the objects first and work on them
// afterwards.
template <class Fn>
void ForEachInAabb(btDbvtBroadphase& bp, btNodeStack& stack, const btVector3& lo, const btVector3& hi, Fn&& fn) {
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo, hi);
    ProxyVisitor<Fn> v(fn);
    // The broadphase keeps proxies that moved lately and those that have settled in two trees, so
    // both are walked; an empty tree has no root.
    for (auto& set : bp.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, bounds, stack, v);
}


// The centre is in the mesh's own frame. The callback cannot end Bullet's walk, so after a first
// hit the remaining triangles are passed over without the distance test.
struct SphereVsTriangles : btTriangleCallback {
    btVector3 center;
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!hit && (ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radius2) hit = true;
    }
};

// Whether a sphere meets a convex or mesh shape placed at xf.
bool SphereMeets(const btCollisionShape* shape, const btTransform& xf, const btVector3& center, btScalar r) {
    // In the shape's own frame the shape sits at the origin along the axes, which the cases below
    // rely on. The transform carries no scale, since BuildShape puts the scale into the sizes, so
    // distances stay the same.
    btVector3 local = xf.invXform(center);
    switch (shape->getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar R = static_cast<const btSphereShape*>(shape)->getRadius() + r;
            return local.length2() <= R * R;
        }
        case BOX_SHAPE_PROXYTYPE: {
            // The nearest point of the box is the centre clamped on each axis. With half extents
            // (1,1,1) and a local centre (3,0,0) it is (1,0,0), leaving a squared gap of 4: a
            // radius of 2 meets the box and 1.9 does not.
            btVector3 he = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btVector3 q(btClamped(local.x(), -he.x(), he.x()), btClamped(local.y(), -he.y(), he.y()),
                        btClamped(local.z(), -he.z(), he.z()));
            return (local - q).length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<const btCapsuleShape*>(shape);
            // The half height covers the straight part without the caps. Clamping along the axis
            // finds the nearest point of the inner segment, and the remaining distance is compared
            // with both radii added together.
            int axis = cap->getUpAxis();
            btScalar hh = cap->getHalfHeight();
            btVector3 q = local;
            q[axis] = btClamped(local[axis], -hh, hh);
            btScalar R = cap->getRadius() + r;
            return (local - q).length2() <= R * R;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            SphereVsTriangles cb;
            cb.center = local;
            cb.radius2 = r * r;
            // The box around the sphere only narrows down which triangles are visited; the
            // callback makes the real distance test.
            btVector3 e(r, r, r);
            static_cast<const btBvhTriangleMeshShape*>(shape)->processAllTriangles(&cb, local - e, local + e);
            return cb.hit;
        }
        default: {
            // Any other shape is judged by its world box alone, so the answer is yes as soon as
            // the sphere reaches that box.
            btVector3 lo, hi;
            shape->getAabb(xf, lo, hi);
            btVector3 q = center;
            q.setMax(lo);
            q.setMin(hi);
            return (center - q).length2() <= r * r;
        }
    }
}

bool TriggersAllowed(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

}  // namespace

namespace {
// What btConvexConvexAlgorithm does with its manifold (made on the first call, kept until the
// pair goes) without the contacts.
class UnheardPair : public btCollisionAlgorithm {
public:
    explicit UnheardPair(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~UnheardPair() override {
        // The manifold belongs to this algorithm alone; releasing it takes it off the dispatcher's
        // list when the pair goes.
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }
    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        // The manifold is listed by the dispatcher but holds no points, so ScanContacts skips it
        // at its test for zero contacts.
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
        out->setPersistentManifold(manifold_);
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means no impact before the end of the motion.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (manifold_) out.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};
}  // namespace

// Capsules against capsules are plain convex pairs in any configuration.
Dispatcher::Dispatcher(btCollisionConfiguration* config)
    : btCollisionDispatcher(config),
      convexConvex_(config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE)) {}

// The light algorithm is chosen only when a contact algorithm is asked for without a shared
// manifold, one side is a trigger, neither side is heard, and Bullet would have picked its plain
// convex algorithm. The choice lasts as long as the pair does, so RefreshListening drops an
// object's pairs when its listening changes.
btCollisionAlgorithm* Dispatcher::findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                                btPersistentManifold* shared, ebtDispatcherQueryType type) {
    const ObjectRec* a = RecOf(body0->getCollisionObject());
    const ObjectRec* b = RecOf(body1->getCollisionObject());
    if (type == BT_CONTACT_POINT_ALGORITHMS && !shared && a && b && (a->trigger || b->trigger) && !a->listens &&
        !b->listens &&
        m_doubleDispatchContactPoints[body0->getCollisionShape()->getShapeType()][body1->getCollisionShape()->getShapeType()] ==
            convexConvex_) {
        btCollisionAlgorithmConstructionInfo ci(this, 0);
        // Built in memory from the dispatcher, because Bullet destroys a pair's algorithm itself
        // and hands the memory back to the dispatcher; a plain new would not match that.
        return new (allocateCollisionAlgorithm(sizeof(UnheardPair))) UnheardPair(ci);
    }
    return btCollisionDispatcher::findAlgorithm(body0, body1, shared, type);
}

void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        // Forced updates are switched off in Impl's constructor, so sleeping objects are passed
        // over here. That is why PlaceOwn and Teleport call UpdateBox themselves after moving one.
        if (m_forceUpdateAllAabbs || o->isActive()) UpdateBox(o);
    }
}

void DynamicsWorld::UpdateBox(btCollisionObject* o) {
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    // Only kinematic objects profit from the remembered box; everything else goes through Bullet's
    // own update.
    if (!proxy || !o->isKinematicObject()) {
        updateSingleAabb(o);
        return;
    }
    auto& bp = *static_cast<btDbvtBroadphase*>(getBroadphase());
    const int id = o->getWorldArrayIndex();
    if (id < 0) {
        updateSingleAabb(o);
        return;
    }
    if (id < boxes_.size()) {
        const Box& k = boxes_[id];
        // The old box stands only if all of these agree. A proxy at STAGECOUNT lies in the settled
        // tree and setAabb would move it to the other one, so it takes the full path. Comparing
        // the shape by pointer suffices, because BuildShape rewrites a mesh in place only for
        // static objects, which left through the first branch.
        if (k.shape == o->getCollisionShape() && proxy->stage != btDbvtBroadphase::STAGECOUNT &&
            k.from == o->getWorldTransform() && proxy->m_aabbMin == k.min && proxy->m_aabbMax == k.max) {
            // btDbvtBroadphase::setAabb with the box the proxy has: its leaf holds the box, so
            // the tree is left alone and no pairs are looked for; the proxy moves to the front
            // of the current stage's list.
            ++bp.m_updates_call;
            // A proxy without a predecessor is the head of its stage's list, so the head has to
            // move on to the next one.
            btDbvtProxy*& from = bp.m_stageRoots[proxy->stage];
            if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
            else from = proxy->links[1];
            if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
            btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
            proxy->links[0] = nullptr;
            proxy->links[1] = to;
            if (to) to->links[0] = proxy;
            to = proxy;
            // Must name the list that now holds the proxy. Proxies still on a stage's list when
            // that stage comes round again are moved to the settled tree, and this refresh keeps
            // the proxy from being one of them.
            proxy->stage = bp.m_stageCurrent;
            return;
        }
    }
    // Grown to the size of the whole object list at once, so later objects do not each cause a
    // resize. It has to happen before the reference below is taken, as growing can move the
    // entries.
    if (id >= boxes_.size()) boxes_.resize(std::max(id + 1, m_collisionObjects.size()));
    Box& k = boxes_[id];
    // updateSingleAabb for a kinematic object, with the box kept.
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    // The same widening Bullet gives its own boxes, so that a pair lasts while its contact points
    // may still be kept.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    // Written as a negated comparison so that a box with NaN in it lands here as well as one that
    // is far too large. Forgetting the shape stops the next pass from taking the short way.
    if (!((hi - lo).length2() < btScalar(1e12))) {
        k.shape = nullptr;
        updateSingleAabb(o);  // Bullet's own handling of a box gone wrong
        return;
    }
    bp.setAabb(proxy, lo, hi, getDispatcher());
    // Remembered only after setAabb has given the proxy exactly this box, so the comparison at the
    // next pass finds equal values.
    k.from = o->getWorldTransform();
    k.min = lo;
    k.max = hi;
    k.shape = o->getCollisionShape();
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Both sides have to accept each other. A body without colliders is added with group and mask
    // 0, so it fails here against everything.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const ObjectRec* a = RecOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ObjectRec* b = RecOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return PairWanted(*a, *b);
}

// ============================================================================ 2. set-up, settings
PhysicsWorld::Impl::Impl(World& w) : world(w) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    meshContacts.Register(dispatcher);
    // A box against a triangle gets its whole clipped face as contacts in one step. The default
    // gives one point a step, per manifold, and a manifold that starts over whenever the hole's
    // ground is rebuilt: under the hole round's gravity of 100 a box tipped on that one point
    // and sank through the mesh.
    dynamics.getDispatchInfo().m_enableSatConvex = true;
    // Sleeping objects keep their boxes; moved static ones are updated one by one.
    dynamics.setForceUpdateAllAabbs(false);
    dynamics.setGravity(ToBt(gravity));
    std::fill(std::begin(collideMask), std::end(collideMask), 0xFFFFFFFFu);
}

PhysicsWorld::Impl::~Impl() {
    // A transform holds a bare pointer to its watch, so it has to be cleared before the watches
    // are freed.
    for (auto& w : watches) w->transform->setWatch(nullptr);
    // Walks backwards because removal changes the list behind the index. The objects belong to the
    // collider and body records; they are only taken out here, not deleted.
    for (int i = dynamics.getNumCollisionObjects() - 1; i >= 0; --i)
        dynamics.removeCollisionObject(dynamics.getCollisionObjectArray()[i]);
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
    ApplySettings(PhysicsSettings::Load());
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::ApplySettings(const PhysicsSettings& s) {
    for (auto& [layer, name] : s.layerNames) LayerMask::SetLayerName(layer, name);
    // The matrix starts over with every layer meeting every other, so pairs ignored earlier, also
    // through IgnoreLayerCollision, meet again unless the settings list them.
    std::fill(std::begin(impl_->collideMask), std::end(impl_->collideMask), 0xFFFFFFFFu);
    for (auto& [a, b] : s.ignore) {
        // Both rows are written so the matrix reads the same from either side: the pair (6, 7)
        // clears bit 7 in row 6 and bit 6 in row 7.
        impl_->collideMask[a] &= ~(1u << b);
        impl_->collideMask[b] &= ~(1u << a);
    }
    impl_->RefilterAll();
    setGravity(s.gravity);
    impl_->world.time().fixedDeltaTime = s.fixedTimestep;
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::setGravity(const Vector3& g) {
    // Checked before anything is stored, so a refused vector leaves the old gravity in force.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z))
        throw std::invalid_argument("Physics gravity must be a finite vector");
    impl_->gravity = g;
    impl_->dynamics.setGravity(ToBt(g));
    // Bullet hands the new gravity to awake bodies only; sleeping ones need it too.
    for (Rigidbody* rb : impl_->bodies)
        if (rb->rec_->body) impl_->ApplyBodySettings(rb);
}
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool value) { impl_->queriesHitTriggers = value; }

namespace {
void CheckLayer(int layer) {
    // Outside this range the layer would index past the matrix, and shifting a 32-bit value by it
    // would be undefined.
    if (layer < 0 || layer > 31) throw std::out_of_range("Physics layer " + std::to_string(layer) + " is outside 0..31");
}
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckLayer(a);
    CheckLayer(b);
    uint32_t* m = impl_->collideMask;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    impl_->RefilterAll();
}
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    // A cleared bit means the pair is ignored.
    return (impl_->collideMask[a] & (1u << b)) == 0;
}

int PhysicsWorld::objectCount() const { return impl_->dynamics.getNumCollisionObjects(); }

void PhysicsWorld::OnWorldShutdown() {
    // With the pairs gone, colliders unregistered later find nothing to end in EndPairsOf, so no
    // exit callbacks run during the shutdown.
    impl_->pairs.clear();
    impl_->events.clear();
    impl_->eventContacts.clear();
}

// Every object is re-added so pairs are judged by the new matrix.
void PhysicsWorld::Impl::RefilterAll() {
    for (Collider* c : colliders) QueueCollider(c);
    for (Rigidbody* rb : bodies) QueueBody(rb);
}

// ============================================================================ 3. registration
void PhysicsWorld::Impl::RegisterCollider(Collider* c) {
    ColliderRec& r = *c->rec_;
    // A repeated call changes nothing, which keeps the collider on the list and on its watch only
    // once.
    if (r.registered) return;
    r.registered = true;
    ListAdd(colliders, c);
    WatchOf(c->transform()).colliders.push_back(c);
    // Nothing reaches Bullet yet: the shape and the object are made when the next Sync works
    // through the queue.
    r.shapeDirty = true;
    QueueCollider(c);
}

void PhysicsWorld::Impl::QueueCollider(Collider* c) {
    Enqueue(dirtyColliders, c);
}

void PhysicsWorld::Impl::UnregisterCollider(Collider* c) {
    ColliderRec& r = *c->rec_;
    if (!r.registered) return;
    // Out of Bullet first, so callbacks below see a consistent world.
    if (Rigidbody* rb = r.attached) {
        std::erase(rb->rec_->attached, c);
        r.attached = nullptr;
        // As part of the body's shape, the collider is still referred to by the Bullet body, and
        // its own shape is freed further down, so the body is rebuilt at once instead of being
        // queued. A follower needs only its own object removed.
        if (r.childIndex >= 0) {
            r.childIndex = -1;
            RebuildBody(rb);
        }
    }
    RemoveOwn(c);
    Dequeue(dirtyColliders, c);
    ListRemove(colliders, c);
    Watch& w = WatchOf(c->transform());
    std::erase(w.colliders, c);
    Unwatch(w);
    r.registered = false;
    r.shape = {};
    r.version = 0;
    // Kept for the end because it can run exit callbacks straight away, and those may change
    // colliders and bodies again; by now this collider is out of every list.
    EndPairsOf(c);
}

void PhysicsWorld::Impl::RegisterBody(Rigidbody* rb) {
    BodyRec& b = *rb->rec_;
    if (b.registered) return;
    b.registered = true;
    ListAdd(bodies, rb);
    WatchOf(rb->transform()).body = rb;
    QueueBody(rb);
    // Colliders below that moved alone (or with a parent's body) now move with this one.
    for (Collider* c : rb->GetComponentsInChildren<Collider>(true))
        if (c->rec_->registered) QueueCollider(c);
}

void PhysicsWorld::Impl::QueueBody(Rigidbody* rb) {
    Enqueue(dirtyBodies, rb);
}

void PhysicsWorld::Impl::UnregisterBody(Rigidbody* rb) {
    BodyRec& b = *rb->rec_;
    if (!b.registered) return;
    if (b.body) RemoveObject(b.rec);
    // Taken out of the record first, so the body no longer lists these colliders when the next
    // Sync attaches them elsewhere.
    std::vector<Collider*> attached = std::move(b.attached);
    b.attached.clear();
    for (Collider* c : attached) {
        ColliderRec& r = *c->rec_;
        r.attached = nullptr;
        r.childIndex = -1;
        RemoveOwn(c);
        QueueCollider(c);  // static now, or with another body
    }
    Dequeue(dirtyBodies, rb);
    ListRemove(bodies, rb);
    Watch& w = WatchOf(rb->transform());
    w.body = nullptr;
    Unwatch(w);
    SetDynamic(rb, false);
    // Only a body with a pending move can be on this list, so the search is skipped for the
    // others. Left there, the pointer would be followed by the next step.
    if (b.hasMovePosition || b.hasMoveRotation) std::erase(movers, rb);
    b.registered = false;
    // The body goes before the compound shape it points to.
    b.body.reset();
    b.compound.reset();
    b.rec = {};
    b.hasMovePosition = b.hasMoveRotation = b.moved = false;
}

// ============================================================================ 4. shapes, objects
ObjectRec* PhysicsWorld::Impl::ObjectOf(Collider* c) const {
    ColliderRec& r = *c->rec_;
    // A static or follower collider has an object of its own; one that is part of a body's shape
    // shares the body's. Null means the collider is not in Bullet at present, for example because
    // its mesh has no triangles.
    if (r.own.inWorld) return &r.own;
    if (r.attached && r.childIndex >= 0 && r.attached->rec_->body) return &r.attached->rec_->rec;
    return nullptr;
}

btTransform PhysicsWorld::Impl::ColliderWorldTransform(const Collider* c) const {
    const Transform* t = c->transform();
    // Carries rotation and position only. The scale is already in the shape's sizes, and the
    // centre is taken to world space through the collider's transform.
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c->rec_->center)));
}

void PhysicsWorld::Impl::BuildShape(Collider* c, bool inPlace) {
    ColliderRec& r = *c->rec_;
    ShapeDesc d = c->Describe();
    Vector3 scale = c->transform()->lossyScale();
    // Sizes use the magnitude of the scale, as a mirrored axis would make them negative. A mesh
    // uses the signed scale instead, so its vertices are really mirrored.
    Vector3 s = glm::abs(scale);
    ShapeHolder h;
    // Stays 0 for a mesh, which therefore adds no weight to the centre of mass worked out in
    // RebuildBody.
    float volume = 0;
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case ShapeKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: a radius of 0.5 under a
            // scale of (1, 2, 3) becomes 1.5. The lower limit keeps a zero radius or scale from
            // giving an empty shape.
            float R = std::max(kMin, std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
            h.shape = std::make_unique<btSphereShape>(R);
            volume = 4.0f / 3.0f * Mathf::PI * R * R * R;
            break;
        }
        case ShapeKind::Box: {
            Vector3 he = glm::max(glm::abs(d.size) * s * 0.5f, Vector3(kMin));
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // Small boxes keep their outer size: the margin stays inside the box.
            box->setMargin(std::min(0.04f, 0.1f * std::min({he.x, he.y, he.z})));
            // Its faces, for the clipped contact against a triangle (see the dispatcher set-up).
            // A trigger only asks whether it overlaps, and the hull build costs more than the
            // step when a tween resizes the box every step.
            if (!c->isTrigger()) box->initializePolyhedralFeatures();
            h.shape = std::move(box);
            volume = 8 * he.x * he.y * he.z;
            break;
        }
        case ShapeKind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the capsule, whichever
            // way it points.
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float R = std::max(kMin, std::fabs(d.radius) * radial);
            // The height includes both caps, so the straight part is what remains: height 2 with
            // radius 0.5 leaves 1. With height 0.8 the difference is negative and becomes 0, which
            // makes the capsule a ball of radius 0.5.
            float cyl = std::max(0.0f, std::fabs(d.height) * s[axis] - 2 * R);
            if (axis == 0) h.shape = std::make_unique<btCapsuleShapeX>(R, cyl);
            else if (axis == 2) h.shape = std::make_unique<btCapsuleShapeZ>(R, cyl);
            else h.shape = std::make_unique<btCapsuleShape>(R, cyl);
            volume = Mathf::PI * R * R * cyl + 4.0f / 3.0f * Mathf::PI * R * R * R;
            break;
        }
        case ShapeKind::Mesh: {
            const auto& verts = d.mesh->vertices();
            const auto& tris = d.mesh->triangles();
            // Leaves the holder empty. ProcessCollider and RebuildBody both check for a missing
            // shape and keep such a collider out of Bullet.
            if (tris.empty()) break;
            // As many vertices and triangles as before: rewritten in place.
            if (MeshData* old = r.shape.mesh.get();
                inPlace && old && old->vertices.size() == verts.size() * 3 && old->indices.size() == tris.size()) {
                // The sizes match, so neither vector is reallocated and the pointers that Bullet's
                // vertex array holds into them stay good.
                for (size_t i = 0; i < verts.size(); ++i) {
                    const Vector3 w = verts[i] * scale;
                    old->vertices[3 * i] = w.x;
                    old->vertices[3 * i + 1] = w.y;
                    old->vertices[3 * i + 2] = w.z;
                }
                std::copy(tris.begin(), tris.end(), old->indices.begin());
                static_cast<MeshShape*>(r.shape.shape.get())->Rebuilt(*old);
                r.scale = scale;
                r.shapeDirty = false;
                return;
            }
            auto md = std::make_unique<MeshData>();
            md->vertices.reserve(verts.size() * 3);
            for (const Vector3& v : verts) {
                Vector3 w = v * scale;
                md->vertices.insert(md->vertices.end(), {w.x, w.y, w.z});
            }
            md->indices = tris;
            // Bullet keeps pointers into these vectors instead of copying them, so the MeshData
            // has to live as long as the shape; the ShapeHolder carries both. The counts are whole
            // triangles and vertices: 12 indices make 4 triangles.
            md->array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(tris.size() / 3), md->indices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(verts.size()), md->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            h.shape = std::make_unique<MeshShape>(md->array.get());
            h.mesh = std::move(md);
            break;
        }
    }
    // A body may still use the old shape until it is rebuilt later in the same Sync, so the shape
    // is set aside here and freed when Sync ends.
    if (r.shape.shape) graveyard.push_back(std::move(r.shape));
    r.shape = std::move(h);
    r.volume = volume;
    r.center = d.kind == ShapeKind::Mesh ? Vector3(0) : d.center;
    r.scale = scale;
    r.shapeDirty = false;
}

void PhysicsWorld::Impl::AddObject(ObjectRec& r) {
    int layer = std::clamp(r.layer, 0, 31);
    // A body with no colliders still moves, but touches nothing.
    int group = r.colliders.empty() ? 0 : static_cast<int>(1u << layer);
    int mask = r.colliders.empty() ? 0 : static_cast<int>(collideMask[layer]);
    if (r.kind == ObjKind::Body)
        dynamics.addRigidBody(static_cast<btRigidBody*>(r.object), group, mask);
    else
        dynamics.addCollisionObject(r.object, group, mask);
    r.inWorld = true;
    if (r.kind == ObjKind::Static) {
        // Awake for one step so sleeping bodies around it are looked at again.
        r.object->forceActivationState(ACTIVE_TAG);
        // StepNow puts these back to sleep once the step and the contact scan are done.
        wokenStatics.push_back(r.object);
    }
    // A new solid can push or carry sleeping bodies beside it. A trigger has no such effect, so it
    // wakes nothing.
    if (!r.trigger) WakeAround(r.object);
}

void PhysicsWorld::Impl::RemoveObject(ObjectRec& r) {
    if (!r.inWorld) return;
    // Whatever rested on the object must start to fall. The box is read from the object's shape,
    // so that shape must not be freed before this call.
    if (!r.trigger) WakeAround(r.object);
    if (r.kind == ObjKind::Body)
        dynamics.removeRigidBody(static_cast<btRigidBody*>(r.object));
    else
        dynamics.removeCollisionObject(r.object);
    // The list holds bare pointers, and the object may be destroyed before the next step would
    // visit it.
    std::erase(wokenStatics, r.object);
    r.inWorld = false;
}

void PhysicsWorld::Impl::AddOwn(Collider* c, ObjKind kind, Rigidbody* rb) {
    ColliderRec& r = *c->rec_;
    // The Bullet object is kept when a collider leaves the world and used again when it returns;
    // everything that may have changed is set anew below.
    if (!r.ownObject) r.ownObject = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r.ownObject.get();
    o->setCollisionShape(r.shape.shape.get());
    // A follower is kinematic because it moves with its body, though only by being placed from its
    // transform in Sync. A static object is treated by Bullet as standing still.
    int flags = kind == ObjKind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(kFriction);
    o->setUserPointer(&r.own);
    r.own.kind = kind;
    r.own.object = o;
    r.own.colliders.assign(1, c);
    r.own.rigidbody = rb;
    r.own.layer = r.layer;
    r.own.trigger = c->isTrigger();
    r.own.dynamic = false;
    // Worked out after the colliders and the body are filled in, as Listens reads both.
    r.own.listens = Listens(r.own);
    btTransform x = ColliderWorldTransform(c);
    o->setWorldTransform(x);
    o->setInterpolationWorldTransform(x);
    // Followers stay awake so that the step keeps refreshing their boxes and pairs.
    if (kind == ObjKind::Follower) o->forceActivationState(DISABLE_DEACTIVATION);
    AddObject(r.own);
}

void PhysicsWorld::Impl::RemoveOwn(Collider* c) {
    ColliderRec& r = *c->rec_;
    if (r.ownObject) RemoveObject(r.own);
}

// A static or follower collider goes where its transform is.
void PhysicsWorld::Impl::PlaceOwn(Collider* c, bool wake) {
    ColliderRec& r = *c->rec_;
    btCollisionObject* o = r.ownObject.get();
    bool solidStatic = wake && r.own.kind == ObjKind::Static && !r.own.trigger;
    btVector3 lo, hi;
    // The box has to be measured before the move, to wake what was resting on the old place.
    if (solidStatic) AabbOf(o, lo, hi);
    btTransform x = ColliderWorldTransform(c);
    o->setWorldTransform(x);
    o->setInterpolationWorldTransform(x);
    // A sleeping object's box is not refreshed by the step, so it is brought up to date here.
    dynamics.UpdateBox(o);
    if (r.own.kind == ObjKind::Static) {
        // An object already awake is on the list from an earlier change in the same sync, so the
        // test keeps it from being added twice.
        if (o->getActivationState() != ACTIVE_TAG) {
            o->forceActivationState(ACTIVE_TAG);
            wokenStatics.push_back(o);
        }
        if (solidStatic) WakeAroundMove(o, lo, hi);
    }
}

bool PhysicsWorld::Impl::AabbOf(const btCollisionObject* obj, btVector3& lo, btVector3& hi) {
    const btCollisionShape* shape = obj->getCollisionShape();
    // Without a shape, lo and hi are left as they were, so callers have to look at the result.
    if (!shape) return false;
    shape->getAabb(obj->getWorldTransform(), lo, hi);
    return true;
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject* obj) {
    btVector3 lo, hi;
    if (AabbOf(obj, lo, hi)) WakeInAabb(lo, hi, obj);
}

namespace {
// Waking reaches this far past a changed object's box.
const btVector3 kWakeReach(0.05f, 0.05f, 0.05f);

void WakeIfSleeping(btCollisionObject* o, const btCollisionObject* except) {
    // The colliders' own objects are not rigid bodies and are turned away by the type test. A body
    // that is awake is left alone, so its countdown to sleep is not restarted.
    if (o != except && o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject() &&
        o->getActivationState() == ISLAND_SLEEPING)
        o->activate(true);
}
}  // namespace

// Only a sleeping dynamic body can be woken, and every dynamic body is on dynamicBodies: when
// they are few, testing their own tree volumes wakes exactly what a walk of the tree would
// (the walk reaches a leaf when its volume meets the box), without walking past every other
// proxy. Waking order does not matter: it only sets flags.
template <class Meets>
bool PhysicsWorld::Impl::WakeSleepingBodies(const btCollisionObject* except, Meets&& meets) {
    // The list is used while dynamic bodies are fewer than a quarter of all objects: with 100
    // objects, 24 bodies go this way and 25 are left to the tree.
    if (dynamicBodies.size() * 4 >= static_cast<size_t>(dynamics.getNumCollisionObjects())) return false;
    for (Rigidbody* rb : dynamicBodies) {
        btRigidBody* body = rb->rec_->body.get();
        if (!body || body == except || body->getActivationState() != ISLAND_SLEEPING) continue;
        const auto* proxy = static_cast<const btDbvtProxy*>(body->getBroadphaseHandle());
        if (proxy && meets(proxy->leaf->volume)) WakeIfSleeping(body, except);
    }
    return true;
}

void PhysicsWorld::Impl::WakeInAabb(const btVector3& lo, const btVector3& hi, const btCollisionObject* except) {
    ATTRIBUTE_ALIGNED16(btDbvtVolume) box = btDbvtVolume::FromMM(lo - kWakeReach, hi + kWakeReach);
    if (WakeSleepingBodies(except, [&](const btDbvtVolume& volume) { return Intersect(volume, box); })) return;
    ForEachInAabb(broadphase, nodeStack, lo - kWakeReach, hi + kWakeReach,
                  [&](btCollisionObject* o) { WakeIfSleeping(o, except); });
}

// Wakes around where obj was (its box before, [lo, hi]) and where it is now: one walk of the
// tree for both, waking exactly what one walk each would (waking changes no tree volume).
void PhysicsWorld::Impl::WakeAroundMove(const btCollisionObject* obj, const btVector3& lo, const btVector3& hi) {
    btVector3 nowLo, nowHi;
    // Without a shape now there is no second place to look at, so only the old box counts.
    if (!AabbOf(obj, nowLo, nowHi)) return WakeInAabb(lo, hi, obj);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) before = btDbvtVolume::FromMM(lo - kWakeReach, hi + kWakeReach);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) after = btDbvtVolume::FromMM(nowLo - kWakeReach, nowHi + kWakeReach);
    if (WakeSleepingBodies(obj, [&](const btDbvtVolume& volume) {
            return Intersect(volume, before) || Intersect(volume, after);
        }))
        return;
    // One box around both places is walked, and each leaf is then tested against the two real
    // boxes. For a move from x 0..1 to x 10..11, a body at x 5 is visited but not woken.
    btVector3 allLo = lo, allHi = hi;
    allLo.setMin(nowLo);
    allHi.setMax(nowHi);
    ForEachInAabb(broadphase, nodeStack, allLo - kWakeReach, allHi + kWakeReach,
                  [&](btCollisionObject* o, const btDbvtVolume& volume) {
                      if (Intersect(volume, before) || Intersect(volume, after)) WakeIfSleeping(o, obj);
                  });
}

void PhysicsWorld::Impl::ApplyBodySettings(Rigidbody* rb) {
    BodyRec& b = *rb->rec_;
    btRigidBody* body = b.body.get();
    if (!body) return;
    using RC = RigidbodyConstraints;
    RC k = rb->constraints_;
    // A factor of 0 on an axis cancels what forces and impulses would add there, which is how a
    // frozen axis is held.
    body->setLinearFactor(btVector3(HasFlag(k, RC::FreezePositionX) ? 0 : 1, HasFlag(k, RC::FreezePositionY) ? 0 : 1,
                                    HasFlag(k, RC::FreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3(HasFlag(k, RC::FreezeRotationX) ? 0 : 1, HasFlag(k, RC::FreezeRotationY) ? 0 : 1,
                                     HasFlag(k, RC::FreezeRotationZ) ? 0 : 1));
    // Drag is ours (see StepNow): Bullet's damping has another meaning.
    body->setDamping(0, 0);
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    bool gravityOn = rb->useGravity_ && !rb->isKinematic_;
    int flags = body->getFlags();
    // The flag keeps Bullet from handing the world's gravity to this body whenever that gravity is
    // set or the body is added; the body's own gravity is cleared with it.
    body->setFlags(gravityOn ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(gravityOn ? ToBt(gravity) : btVector3(0, 0, 0));
    // A kinematic body never sleeps, so its box and contacts keep being refreshed. When the body
    // turns dynamic this state has to be lifted, or it could never come to rest.
    if (rb->isKinematic_) {
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else if (body->getActivationState() == DISABLE_DEACTIVATION) {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
}

// Sorts the attached colliders into shape and followers, works out the centre of mass, makes the
// shape, then updates the Bullet body and adds it to the world again, so its pairs are judged
// afresh. The body is taken out before its shape changes, and the followers are added after it.
void PhysicsWorld::Impl::RebuildBody(Rigidbody* rb) {
    BodyRec& b = *rb->rec_;
    if (!b.registered) return;
    const int layer = rb->gameObject()->layer();
    const bool dynamic = !rb->isKinematic_;

    // Solid colliders on the body's layer make its shape; with none, its triggers do.
    // Everything else follows the body as a separate object.
    std::vector<Collider*> primary, followers;
    for (Collider* c : b.attached) {
        ColliderRec& r = *c->rec_;
        r.childIndex = -1;
        RemoveOwn(c);
        // Such a collider ends up with neither a child index nor an object, so ObjectOf gives null
        // for it.
        if (!r.shape.shape) continue;
        // Bullet's triangle mesh shapes are meant for objects that are not dynamic, so on a
        // dynamic body the mesh becomes a follower.
        bool concaveOnDynamic = dynamic && r.shape.mesh;
        if (!c->isTrigger() && r.layer == layer && !concaveOnDynamic)
            primary.push_back(c);
        else
            followers.push_back(c);
    }
    bool triggerBody = false;
    if (primary.empty()) {
        for (auto it = followers.begin(); it != followers.end();) {
            ColliderRec& r = *(*it)->rec_;
            if ((*it)->isTrigger() && r.layer == layer && !(dynamic && r.shape.mesh)) {
                primary.push_back(*it);
                it = followers.erase(it);
            } else {
                ++it;
            }
        }
        // A body made of triggers alone gets no contact response as a whole, which is why solids
        // and triggers are never mixed in one shape.
        triggerBody = !primary.empty();
    }

    // Child poses in the body's frame (position and rotation of its transform, unscaled).
    Transform* t = rb->transform();
    const Vector3 pos = t->position();
    const Quaternion rot = t->rotation();
    const Quaternion inv = glm::conjugate(rot);
    std::vector<std::pair<Vector3, Quaternion>> poses;
    poses.reserve(primary.size());
    Vector3 weighted(0);
    float totalVolume = 0;
    for (Collider* c : primary) {
        const Transform* ct = c->transform();
        // With the body at (1,0,0), unrotated, a collider centred at (1,2,0) in the world gets p =
        // (0,2,0). The conjugate serves as the inverse because the rotation is of unit length.
        Vector3 p = inv * (ct->TransformPoint(c->rec_->center) - pos);
        poses.emplace_back(p, glm::normalize(inv * ct->rotation()));
        weighted += p * c->rec_->volume;
        totalVolume += c->rec_->volume;
    }
    Vector3 com(0);
    // A centre set by the user wins. Otherwise positions are weighted by volume: volume 1 at the
    // origin and volume 3 at (0,4,0) give (0,3,0). Shapes without volume, such as meshes, use the
    // plain average, and a body with no shape keeps its own origin.
    if (rb->comSet_) {
        com = rb->com_;
    } else if (totalVolume > 0) {
        com = weighted / totalVolume;
    } else if (!poses.empty()) {
        for (auto& [p, q] : poses) com += p;
        com /= static_cast<float>(poses.size());
    }

    // Read now, because the record is overwritten further down.
    bool wasDynamic = b.body && b.rec.dynamic;
    if (b.body) RemoveObject(b.rec);
    // Held until the end of the function: the Bullet body points to the old compound until it is
    // given the new shape.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = nullptr;
    // A single unrotated collider centred on the centre of mass is used directly, without a
    // compound around it. The absolute value of w is compared because q and -q are the same
    // rotation.
    if (primary.size() == 1 && glm::length(poses[0].first - com) < 1e-5f &&
        std::fabs(std::fabs(poses[0].second.w) - 1) < 1e-6f) {
        shape = primary[0]->rec_->shape.shape.get();
        primary[0]->rec_->childIndex = 0;
    } else if (!primary.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(primary.size()));
        for (size_t i = 0; i < primary.size(); ++i) {
            // Bullet puts a body's origin at its centre of mass, so child positions are taken
            // relative to it. Children are added in the order of primary, which becomes
            // rec.colliders, so a child number from Bullet finds its collider in ColliderAt.
            b.compound->addChildShape(btTransform(ToBt(poses[i].second), ToBt(poses[i].first - com)),
                                      primary[i]->rec_->shape.shape.get());
            primary[i]->rec_->childIndex = static_cast<int>(i);
        }
        shape = b.compound.get();
    } else {
        // Bullet needs some shape even for a body without colliders. AddObject gives such a body
        // group and mask 0, so the little sphere touches nothing.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.05f);
        shape = b.placeholder.get();
    }

    btScalar mass = dynamic ? rb->mass_ : 0;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    // An existing body is kept and only refitted, so its velocity survives a change of colliders.
    bool fresh = !b.body;
    if (fresh) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_friction = kFriction;
        ci.m_restitution = 0;
        b.body = std::make_unique<btRigidBody>(ci);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    btRigidBody* body = b.body.get();
    body->setUserPointer(&b.rec);
    // Done after the mass is set, since Bullet marks a body with zero mass as static; here such a
    // body is to be kinematic.
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (triggerBody || primary.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body->setCollisionFlags(flags);

    // The Bullet pose is that of the centre of mass: a transform at (0,5,0) with a centre of
    // (0,1,0) and no rotation gives (0,6,0). StepNow takes the offset off again when writing back.
    btTransform x(ToBt(rot), ToBt(pos + rot * com));
    body->setWorldTransform(x);
    body->setInterpolationWorldTransform(x);
    body->updateInertiaTensor();
    b.com = com;
    // Recorded so the next Sync does not take the pose just used for a move from outside.
    b.version = t->version();

    b.rec.kind = ObjKind::Body;
    b.rec.object = body;
    b.rec.colliders = primary;
    b.rec.rigidbody = rb;
    b.rec.layer = layer;
    b.rec.trigger = triggerBody || primary.empty();
    b.rec.dynamic = dynamic;
    b.rec.listens = Listens(b.rec);
    SetDynamic(rb, dynamic);

    ApplyBodySettings(rb);
    if (dynamic != wasDynamic && !fresh) {
        // A switch between kinematic and dynamic starts at rest.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (fresh && dynamic) {
        // Setting a velocity does not apply the freeze factors, so they are multiplied in here.
        body->setLinearVelocity(ToBt(b.pendingVelocity) * body->getLinearFactor());
        body->setAngularVelocity(ToBt(b.pendingAngular) * body->getAngularFactor());
        body->applyCentralForce(ToBt(b.pendingForce));
        body->applyTorque(ToBt(b.pendingTorque));
    }
    // Cleared in every case: values saved for a body that turned out kinematic are dropped, not
    // kept for later.
    b.pendingVelocity = b.pendingAngular = b.pendingForce = b.pendingTorque = Vector3(0);
    AddObject(b.rec);
    // addRigidBody hands world gravity to every dynamic body; ours may have none.
    body->setGravity(rb->useGravity_ && dynamic ? ToBt(gravity) : btVector3(0, 0, 0));
    if (dynamic) body->activate(true);

    // Each follower's record names this body, so PairWanted keeps it from meeting the body it
    // follows.
    for (Collider* c : followers) AddOwn(c, ObjKind::Follower, rb);
}

// dynamicIndex tells both whether the body is on the list and where. Removal moves the last entry
// into the gap, so the list has no lasting order. When the body is itself the last one, its index
// is rewritten first and then marked as absent, so that order of lines matters.
void PhysicsWorld::Impl::SetDynamic(Rigidbody* rb, bool dynamic) {
    BodyRec& b = *rb->rec_;
    if (dynamic == (b.dynamicIndex != SIZE_MAX)) return;
    if (dynamic) {
        b.dynamicIndex = dynamicBodies.size();
        dynamicBodies.push_back(rb);
        return;
    }
    Rigidbody* last = dynamicBodies.back();
    dynamicBodies[b.dynamicIndex] = last;
    last->rec_->dynamicIndex = b.dynamicIndex;
    dynamicBodies.pop_back();
    b.dynamicIndex = SIZE_MAX;
}

void PhysicsWorld::Impl::Teleport(Rigidbody* rb) {
    BodyRec& b = *rb->rec_;
    btRigidBody* body = b.body.get();
    const Transform* t = rb->transform();
    Quaternion rot = t->rotation();
    btTransform x(ToBt(rot), ToBt(t->position() + rot * b.com));
    body->setWorldTransform(x);
    // With both poses equal, Bullet sees no movement between them and does not turn the jump into
    // a velocity for a kinematic body.
    body->setInterpolationWorldTransform(x);
    // A kinematic body's inverse inertia is zero in any pose.
    if (b.rec.dynamic) {
        body->updateInertiaTensor();
        body->activate(true);
    }
    if (b.rec.inWorld) dynamics.UpdateBox(body);
}

// ============================================================================ 5. sync
void PhysicsWorld::Impl::ProcessCollider(Collider* c) {
    ColliderRec& r = *c->rec_;
    r.queued = false;
    if (!r.registered) return;
    int layer = c->gameObject()->layer();
    bool refilter = layer != r.layer;
    r.layer = layer;
    bool rebuilt = false;
    Rigidbody* rb = c->attachedRigidbody();
    // A static collider that stays one may have its mesh rewritten in place; the box it had
    // is kept to wake what lay on the old shape.
    const bool staysStatic = !rb && !r.attached && r.own.inWorld && r.own.kind == ObjKind::Static &&
                             r.own.trigger == c->isTrigger() && !refilter;
    btVector3 oldLo(0, 0, 0), oldHi(0, 0, 0);
    const bool hadBox = r.own.inWorld && AabbOf(r.ownObject.get(), oldLo, oldHi);
    // A missing shape is tried again at each visit, since the mesh may have gained triangles.
    if (r.shapeDirty || !r.shape.shape) {
        BuildShape(c, staysStatic);
        rebuilt = true;
    }
    r.version = c->transform()->version();

    // The old body must be rebuilt without this collider and the new one with it. Sync works
    // through the colliders before the bodies, so both happen in the same sync.
    if (rb != r.attached) {
        if (Rigidbody* old = r.attached) {
            std::erase(old->rec_->attached, c);
            QueueBody(old);
        }
        r.attached = rb;
        r.childIndex = -1;
        if (rb) rb->rec_->attached.push_back(c);
    }
    if (rb) {
        // The body decides whether it is part of its shape or follows it.
        if (r.own.inWorld && r.own.kind == ObjKind::Static) RemoveOwn(c);
        QueueBody(rb);
        return;
    }
    if (!r.shape.shape) {
        RemoveOwn(c);
        return;
    }
    // Kind, trigger flag and layer are fixed when an object is added, so a change in any of them
    // means taking it out and adding it again.
    bool sameKind = r.own.inWorld && r.own.kind == ObjKind::Static && r.own.trigger == c->isTrigger() && !refilter;
    if (!sameKind) {
        RemoveOwn(c);
        AddOwn(c, ObjKind::Static, nullptr);
        return;
    }
    if (!rebuilt) {
        PlaceOwn(c);
        return;
    }
    // A new shape in place: old contacts are dropped so none outlives a triangle that went.
    btCollisionObject* o = r.ownObject.get();
    o->setCollisionShape(r.shape.shape.get());
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(o->getBroadphaseHandle(), &dispatcher);
    // Waking is left to the lines below: PlaceOwn would measure the box before the move with the
    // new shape, while oldLo and oldHi were taken from the old one.
    PlaceOwn(c, false);
    if (!r.own.trigger) {
        if (hadBox)
            WakeAroundMove(o, oldLo, oldHi);
        else
            WakeAround(o);
    }
}

// ---- the change list
Watch& PhysicsWorld::Impl::WatchOf(Transform* t) {
    // One watch serves all colliders and the body on a transform. A spare one can be used as it
    // is, because Unwatch hands it back with no colliders, no body and no changes.
    if (TransformWatch* w = t->watch()) return *static_cast<Watch*>(w);
    std::unique_ptr<Watch> w;
    if (spareWatches.empty()) {
        w = std::make_unique<Watch>();
    } else {
        w = std::move(spareWatches.back());
        spareWatches.pop_back();
    }
    w->changed = &changed;
    w->transform = t;
    w->index = watches.size();
    t->setWatch(w.get());
    watches.push_back(std::move(w));
    return *watches.back();
}

void PhysicsWorld::Impl::Unwatch(Watch& w) {
    if (!w.colliders.empty() || w.body) return;
    // A watch with changes noted is on the changed list, so its entry is blanked there and Sync
    // passes over it.
    if (w.changes) std::replace(changed.begin(), changed.end(), static_cast<TransformWatch*>(&w), static_cast<TransformWatch*>(nullptr));
    w.changes = 0;
    w.transform->setWatch(nullptr);
    w.transform = nullptr;
    const size_t i = w.index;
    // The last watch takes the freed place and learns its new index; the one to retire is then at
    // the end and goes to the spares, so its memory is used again.
    std::swap(watches[i], watches.back());
    watches[i]->index = i;
    spareWatches.push_back(std::move(watches.back()));
    watches.pop_back();
}

void PhysicsWorld::Impl::RefreshListening(ObjectRec& r) {
    // An object outside the world needs nothing here, as AddOwn and RebuildBody work out whether
    // it is heard when they add it.
    if (!r.inWorld || r.listens == Listens(r)) return;
    r.listens = !r.listens;
    // Its pairs get their algorithms anew: real ones now that someone hears them.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(r.object->getBroadphaseHandle(), &dispatcher);
}

// A component that hears triggers came onto the object: its colliders' pairs, and those of
// the colliders moving with its body, are looked for again.
void PhysicsWorld::Impl::HearNewListener(const Watch& w) {
    for (Collider* c : w.colliders) {
        ColliderRec& r = *c->rec_;
        RefreshListening(r.own);
        if (r.attached && r.attached->rec_->body) RefreshListening(r.attached->rec_->rec);
    }
    if (!w.body) return;
    BodyRec& b = *w.body->rec_;
    if (b.body) RefreshListening(b.rec);
    for (Collider* c : b.attached) RefreshListening(c->rec_->own);
}

// Runs before each step and each query that goes ahead. Noted changes are read first; simple moves
// are applied at once, while anything that alters a shape, layer or attachment is queued. The
// queues come last, colliders before bodies, because handling a collider can queue its body.
void PhysicsWorld::Impl::Sync() {
    // Only what changed since the last sync, in the order a walk of the lists would meet it
    // (Bullet's pairs and contacts come in the order objects are updated). Notes made from
    // here on are for the next sync.
    changedScratch.swap(changed);
    syncColliders.clear();
    syncBodies.clear();
    for (TransformWatch* tw : changedScratch) {
        if (!tw) continue;
        auto& w = *static_cast<Watch*>(tw);
        const uint8_t what = w.changes;
        w.changes = 0;
        syncColliders.insert(syncColliders.end(), w.colliders.begin(), w.colliders.end());
        if (w.body) syncBodies.push_back(w.body);
        if (what & TransformWatch::kTriggerListener) HearNewListener(w);
    }
    changedScratch.clear();
    std::sort(syncColliders.begin(), syncColliders.end(),
              [](const Collider* a, const Collider* b) { return a->rec_->listIndex < b->rec_->listIndex; });
    std::sort(syncBodies.begin(), syncBodies.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->rec_->listIndex < b->rec_->listIndex; });

    // Colliders moved, rescaled or moved to another layer.
    for (Collider* c : syncColliders) {
        ColliderRec& r = *c->rec_;
        // A queued collider is handled in full further down, pose included.
        if (r.queued) continue;
        if (c->gameObject()->layer() != r.layer) {
            QueueCollider(c);
            continue;
        }
        const Transform* t = c->transform();
        uint64_t v = t->version();
        // The version was recorded when the collider was last handled, so an equal one means its
        // pose is already known.
        if (v == r.version) continue;
        r.version = v;
        // A re-parented ancestor can hand the collider to another body (or to none); a
        // collider on its body's own object always stays with it.
        bool onBodyObject = r.attached && r.attached->gameObject() == c->gameObject();
        if (!onBodyObject && c->attachedRigidbody() != r.attached) {
            QueueCollider(c);
            continue;
        }
        // The scale is built into the shape, so moving the object is not enough and the shape is
        // made again.
        if (t->lossyScale() != r.scale) {
            r.shapeDirty = true;
            QueueCollider(c);
        } else if (r.own.inWorld) {
            PlaceOwn(c);
        } else if (r.attached && r.childIndex >= 0 && c->gameObject() != r.attached->gameObject()) {
            // A child object's collider may have moved inside its body.
            BodyRec& b = *r.attached->rec_;
            const Transform* bt = r.attached->transform();
            Quaternion inv = glm::conjugate(bt->rotation());
            // Compares poses inside the body, not in the world. When the whole body moves, the
            // versions of its children change too but this relative pose does not, so the body is
            // not rebuilt for it.
            Vector3 p = inv * (t->TransformPoint(r.center) - bt->position()) - b.com;
            Quaternion q = inv * t->rotation();
            btTransform now = b.compound ? b.compound->getChildTransform(r.childIndex) : btTransform::getIdentity();
            // Allows 0.0001 units of movement, as 1e-8 is its square, and a tiny rotation, so that
            // rounding does not cause a rebuild.
            if ((ToBt(p) - now.getOrigin()).length2() > 1e-8f || std::fabs(ToBt(q).dot(now.getRotation())) < 1 - 1e-6f)
                QueueBody(r.attached);
        }
    }
    // Bodies whose transform was moved from outside: teleport.
    for (Rigidbody* rb : syncBodies) {
        BodyRec& b = *rb->rec_;
        // A queued body takes its pose from the transform when it is rebuilt below.
        if (!b.body || b.queued) continue;
        if (rb->gameObject()->layer() != b.rec.layer) {
            QueueBody(rb);
            continue;
        }
        uint64_t v = rb->transform()->version();
        // StepNow stores the version after writing a pose, so only moves made by others get this
        // far.
        if (v != b.version) {
            b.version = v;
            Teleport(rb);
        }
    }
    // Structure: shapes, attachments, bodies.
    for (size_t i = 0; i < dirtyColliders.size(); ++i)
        if (Collider* c = dirtyColliders[i]) ProcessCollider(c);
    dirtyColliders.clear();
    for (size_t i = 0; i < dirtyBodies.size(); ++i)
        if (Rigidbody* rb = dirtyBodies[i]) {
            rb->rec_->queued = false;
            RebuildBody(rb);
        }
    dirtyBodies.clear();
    // Freed only now that the bodies have been rebuilt and no longer point to the old shapes.
    graveyard.clear();
}

void PhysicsWorld::Impl::UpdateAabbsIfStale() {
    // Bullet makes the boxes before it moves the bodies, so they lag behind after a step. They are
    // refreshed when the next query asks, which costs nothing in steps that no query follows.
    if (!aabbsStale) return;
    dynamics.updateAabbs();
    aabbsStale = false;
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
    impl_->UpdateAabbsIfStale();
}

// ============================================================================ 6. the step
void PhysicsWorld::OnFixedStep(float fixedDt) { Step(fixedDt); }

void PhysicsWorld::Step(float dt) {
    // Written so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    impl_->StepNow(dt);
}

void PhysicsWorld::Impl::StepNow(float dt) {
    // Moved transforms and changed colliders into Bullet.
    Sync();

    // The bodies the passes below change, in list order (a body's pose is written after its
    // parent's, as a walk of the list does). A kinematic body's velocity, which contacts
    // report, is read from Bullet when needed.
    stepBodies = dynamicBodies;
    // Dynamic bodies are in the list already, so only the others among the movers are added and
    // none is visited twice.
    for (Rigidbody* rb : movers)
        if (rb->rec_->dynamicIndex == SIZE_MAX) stepBodies.push_back(rb);
    movers.clear();
    std::sort(stepBodies.begin(), stepBodies.end(),
              [](const Rigidbody* a, const Rigidbody* b) { return a->rec_->listIndex < b->rec_->listIndex; });

    // Drag, the velocities contacts will report, pending moves.
    for (Rigidbody* rb : stepBodies) {
        BodyRec& b = *rb->rec_;
        btRigidBody* body = b.body.get();
        if (!body) continue;
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform x = body->getWorldTransform();
            // The half of the pose that was not asked for comes from the present one, so a turn
            // goes about the transform's position and not the centre of mass. With the transform
            // at the origin and a centre of (0,1,0), a quarter turn about z puts the centre at
            // (-1,0,0) and leaves the transform where it was.
            Quaternion rot = b.hasMoveRotation ? b.moveRotation : ToQ(x.getRotation());
            Vector3 pos = b.hasMovePosition ? b.movePosition : ToV(x.getOrigin()) - ToQ(x.getRotation()) * b.com;
            x = btTransform(ToBt(rot), ToBt(pos + rot * b.com));
            body->setWorldTransform(x);
            // A kinematic body keeps its old interpolation pose so Bullet gives it the velocity.
            if (b.rec.dynamic) {
                body->setInterpolationWorldTransform(x);
                body->activate(true);
            }
            b.moved = true;
            b.hasMovePosition = b.hasMoveRotation = false;
        }
        if (b.rec.dynamic && body->isActive()) {
            btVector3 v = body->getLinearVelocity(), w = body->getAngularVelocity();
            // Taken before drag and before the solver, so a collision reports the speed at which
            // the body arrived.
            b.preVelocity = ToV(v);
            // Dividing keeps the direction however large the drag: a drag of 1 at a step of 0.02
            // takes 10 m/s to about 9.8, and a huge one brings it near 0 but never turns it round.
            if (rb->drag_ > 0) body->setLinearVelocity(v / (1 + rb->drag_ * dt));
            if (rb->angularDrag_ > 0) body->setAngularVelocity(w / (1 + rb->angularDrag_ * dt));
            // Marked even though the body is active, so that its last pose is still written back
            // if it falls asleep in this very step.
            b.moved = true;
        } else if (b.rec.dynamic) {
            b.preVelocity = Vector3(0);
        }
    }

    // Exactly one Bullet step of dt: no substeps, no interpolation.
    dynamics.stepSimulation(dt, 0);
    aabbsStale = true;

    // Poses back into transforms.
    for (Rigidbody* rb : stepBodies) {
        BodyRec& b = *rb->rec_;
        btRigidBody* body = b.body.get();
        if (!body) continue;
        // A body that slept through the step is skipped, while one woken by a contact during it is
        // active now and is written.
        if (!b.moved && !(b.rec.dynamic && body->isActive())) continue;
        b.moved = false;
        const btTransform& x = body->getWorldTransform();
        Quaternion rot = ToQ(x.getRotation());
        Transform* t = rb->transform();
        t->setPosition(ToV(x.getOrigin()) - rot * b.com);
        t->setRotation(rot);
        // Taken after both writes, so that the next Sync does not teleport the body to its own
        // result.
        b.version = t->version();
    }

    // Counted up before the scan, which marks the pairs it sees with this number. The scan runs
    // while changed statics are still awake, so a pair that sleep would keep alive can end if its
    // contact is gone. Delivery is last, because callbacks may remove objects that the lines
    // before it use.
    ++stepIndex;
    ScanContacts();
    for (btCollisionObject* o : wokenStatics) o->forceActivationState(ISLAND_SLEEPING);
    wokenStatics.clear();
    Deliver();
}

// ============================================================================ 7. contacts
uint64_t PhysicsWorld::Impl::PairKey(const Collider* a, const Collider* b) {
    // The smaller id goes into the upper half, so the order of the two does not matter: ids 7 and
    // 3 give 3 above and 7 below either way.
    auto x = static_cast<uint32_t>(a->GetInstanceID()), y = static_cast<uint32_t>(b->GetInstanceID());
    if (x > y) std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
}

// Pairs start and end every few steps (a contact that flickers, an item falling past a
// trigger): their map nodes are kept for the next pair rather than freed and made again.
// Inserting a kept node places it exactly as a new one would be.
void PhysicsWorld::Impl::AddPair(uint64_t key, const Pair& p) {
    if (spareNodes.empty()) {
        pairs.emplace(key, p);
        return;
    }
    auto node = std::move(spareNodes.back());
    spareNodes.pop_back();
    node.key() = key;
    node.mapped() = p;
    pairs.insert(std::move(node));
}

PhysicsWorld::Impl::Pair PhysicsWorld::Impl::RemovePair(uint64_t key) {
    auto node = pairs.extract(key);
    const Pair p = node.mapped();
    spareNodes.push_back(std::move(node));
    return p;
}

// Matches Bullet's manifolds against the known pairs: a new touch adds a pair and an enter event,
// a known one is marked as seen, and pairs left unmarked end. It only queues events; no callback
// runs until Deliver.
void PhysicsWorld::Impl::ScanContacts() {
    auto VelocityOf = [](const Collider* c) {
        const ColliderRec& r = *c->rec_;
        if (!r.attached) return Vector3(0);
        const BodyRec& b = *r.attached->rec_;
        // A dynamic body reports its velocity from before the step, since the solver has already
        // changed the present one. A kinematic body is not altered by contacts, so its velocity
        // comes straight from Bullet. Static colliders count as standing still.
        return !b.rec.dynamic && b.body ? ToV(b.body->getLinearVelocity()) : b.preVelocity;
    };
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const ObjectRec* ra = RecOf(m->getBody0());
        const ObjectRec* rb = RecOf(m->getBody1());
        if (!ra || !rb || !PairWanted(*ra, *rb)) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        // The colliders are read from the first point alone. For an object with a single collider,
        // ColliderAt ignores the index, which may then be anything.
        Collider* ca = ra->ColliderAt(first.m_index0);
        Collider* cb = rb->ColliderAt(first.m_index1);
        if (!ca || !cb || ca == cb) continue;
        const bool trigger = ra->trigger || rb->trigger;
        const uint64_t key = PairKey(ca, cb);
        // Several manifolds can belong to one pair, as a mesh gives one for each touching
        // triangle; the first creates the pair and the others find it here. The distance limits
        // below apply only to starting, so a pair lasts while it has any contact point.
        auto it = pairs.find(key);
        if (it != pairs.end()) {
            // A pair whose kind changed (a trigger made solid) ends here and starts anew.
            if (it->second.trigger == trigger) it->second.seen = stepIndex;
            continue;
        }
        // The distance is negative when the shapes overlap. A gap of 0.005 starts a collision, as
        // it is within 0.01, but starts a trigger only once it has closed to 0.
        btScalar closest = BT_LARGE_FLOAT;
        for (int j = 0; j < np; ++j) closest = std::min(closest, m->getContactPoint(j).getDistance());
        if (closest > (trigger ? kTriggerEnterDistance : kCollisionEnterDistance)) continue;
        AddPair(key, Pair{ca, cb, stepIndex, trigger, false});
        ++ca->rec_->pairCount;
        ++cb->rec_->pairCount;
        // The event refers to its contacts by index and count, since eventContacts may move in
        // memory as it grows.
        Event e{trigger ? Event::TriggerEnter : Event::CollisionEnter, ca, cb, key, VelocityOf(ca), VelocityOf(cb),
                eventContacts.size(), 0};
        if (!trigger) {
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                // The normal points from the second collider towards the first; DeliverOne turns
                // it round for the second.
                eventContacts.push_back(ContactPoint{ToV(p.getPositionWorldOnB()), ToV(p.m_normalWorldOnB),
                                                     static_cast<float>(p.getDistance()), ca, cb});
            }
            e.contactCount = static_cast<size_t>(np);
        }
        events.push_back(e);
    }

    // Pairs not seen this step have separated, unless Bullet left them alone asleep.
    endedScratch.clear();
    for (auto& [key, p] : pairs) {
        if (p.seen == stepIndex) continue;
        const ObjectRec* oa = ObjectOf(p.a);
        const ObjectRec* ob = ObjectOf(p.b);
        if (oa && ob && p.trigger == (oa->trigger || ob->trigger) && !oa->object->isActive() && !ob->object->isActive() &&
            PairWanted(*oa, *ob)) {
            p.seen = stepIndex;
            continue;
        }
        // Keys are collected first, because taking nodes out during the walk would upset it.
        endedScratch.push_back(key);
    }
    for (uint64_t key : endedScratch) {
        const Pair p = RemovePair(key);
        --p.a->rec_->pairCount;
        --p.b->rec_->pairCount;
        // An exit is sent only when the enter was delivered, so no component hears of an end
        // without a start. Solid pairs end silently.
        if (p.trigger && p.delivered) events.push_back(Event{Event::TriggerExit, p.a, p.b, key, {}, {}, 0, 0});
    }
}

void PhysicsWorld::Impl::EndPairsOf(Collider* c) {
    // The count spares a walk over every pair for a collider that touches nothing.
    if (c->rec_->pairCount == 0) return;
    endedScratch.clear();
    for (auto& [key, p] : pairs)
        if (p.a == c || p.b == c) endedScratch.push_back(key);
    // Kept in a local list: sending an exit can run callbacks that unregister more colliders, and
    // those calls use endedScratch again.
    std::vector<Event> exits;
    for (uint64_t key : endedScratch) {
        const Pair p = RemovePair(key);
        --p.a->rec_->pairCount;
        --p.b->rec_->pairCount;
        if (p.trigger && p.delivered) exits.push_back(Event{Event::TriggerExit, p.a, p.b, key, {}, {}, 0, 0});
    }
    for (const Event& e : exits) Emit(e);
}

void PhysicsWorld::Impl::Emit(const Event& e) {
    events.push_back(e);
    // During a delivery the event only joins the queue, and the running loop in Deliver reaches it
    // in turn.
    if (!delivering) Deliver();
}

void PhysicsWorld::Impl::Deliver() {
    if (delivering) return;
    delivering = true;
    // Cleans up on leaving by any way, including an exception from a callback, which would
    // otherwise leave the flag set and block later deliveries.
    struct Done {
        Impl& self;
        ~Done() {
            self.events.clear();
            self.eventContacts.clear();
            self.delivering = false;
        }
    } done{*this};
    // Callbacks may end pairs (disabling or destroying objects): those events join the queue.
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy, because a callback may add events and so move the list in memory.
        Event e = events[i];
        DeliverOne(e);
    }
}

namespace {
// Every component of the collider's object, then of its body's object when that differs.
template <class Fn>
void SendTo(Collider* c, Fn&& fn) {
    auto toObject = [&](GameObject* go) {
        if (!go || go->destroyed() || !go->activeInHierarchy()) return;
        const auto& comps = go->components();
        // Walks by index, as a callback may add components. The object is looked at again after
        // each call, since the callback may have destroyed or deactivated it.
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* x = comps[i].get();
            if (x->destroyed()) continue;
            fn(x);
            if (go->destroyed() || !go->activeInHierarchy()) return;
        }
    };
    GameObject* go = c->gameObject();
    toObject(go);
    Rigidbody* rb = c->attachedRigidbody();
    if (rb && rb->gameObject() != go) toObject(rb->gameObject());
}
}  // namespace

void PhysicsWorld::Impl::DeliverOne(const Event& e) {
    if (e.kind != Event::TriggerExit) {
        auto it = pairs.find(e.key);
        if (it == pairs.end()) return;  // ended before its enter was told
        // Set before any callback runs, so that if one of them ends the pair, EndPairsOf already
        // sees the enter as told and queues the exit.
        it->second.delivered = true;
    }
    switch (e.kind) {
        case Event::TriggerEnter:
            SendTo(e.a, [&](Component* x) { x->OnTriggerEnter(e.b); });
            SendTo(e.b, [&](Component* x) { x->OnTriggerEnter(e.a); });
            break;
        case Event::TriggerExit:
            SendTo(e.a, [&](Component* x) { x->OnTriggerExit(e.b); });
            SendTo(e.b, [&](Component* x) { x->OnTriggerExit(e.a); });
            break;
        case Event::CollisionEnter: {
            auto make = [&](Collider* self, Collider* other, Vector3 selfVel, Vector3 otherVel, bool flip) {
                Collision col;
                col.collider = other;
                col.rigidbody = other->attachedRigidbody();
                col.gameObject = other->gameObject();
                // Velocity of the other side as seen from this one: a box falling at (0,-5,0) onto
                // static ground gets (0,5,0), and the ground gets (0,-5,0).
                col.relativeVelocity = otherVel - selfVel;
                for (size_t i = 0; i < e.contactCount; ++i) {
                    ContactPoint p = eventContacts[e.firstContact + i];
                    if (flip) p.normal = -p.normal;
                    p.thisCollider = self;
                    p.otherCollider = other;
                    col.contacts.push_back(p);
                }
                return col;
            };
            // Both reports are made before either side is told, so nothing the first side does can
            // alter what the second receives.
            Collision forA = make(e.a, e.b, e.velA, e.velB, false);
            Collision forB = make(e.b, e.a, e.velB, e.velA, true);
            SendTo(e.a, [&](Component* x) { x->OnCollisionEnter(forA); });
            SendTo(e.b, [&](Component* x) { x->OnCollisionEnter(forB); });
            break;
        }
    }
}

// ============================================================================ 8. queries
namespace {
// Finds candidates by their boxes, then tests each collider's shape. The sink takes one collider
// at a time and returns false to end the search.
template <class Sink>
void OverlapSphereImpl(PhysicsWorld::Impl& w, const Vector3& center, float radius, uint32_t mask,
                       QueryTriggerInteraction triggers, Sink&& sink) {
    w.Sync();
    w.UpdateAabbsIfStale();
    const bool withTriggers = TriggersAllowed(triggers, w.queriesHitTriggers);
    const btVector3 c = ToBt(center);
    // A negative radius is treated as 0, which asks for the shapes containing the point.
    const btScalar r = std::max(0.0f, radius);
    const btVector3 e(r, r, r);
    w.candidates.clear();
    // The candidates are collected before any is tested, so the walk of the tree is over by the
    // time the sink is called.
    ForEachInAabb(w.broadphase, w.nodeStack, c - e, c + e, [&](btCollisionObject* o) { w.candidates.push_back(o); });
    for (btCollisionObject* o : w.candidates) {
        const ObjectRec* rec = RecOf(o);
        if (!rec || !rec->inWorld) continue;
        const btCollisionShape* shape = o->getCollisionShape();
        const bool compound = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
        for (size_t i = 0; i < rec->colliders.size(); ++i) {
            Collider* col = rec->colliders[i];
            if (!(mask & (1u << col->gameObject()->layer()))) continue;
            if (col->isTrigger() && !withTriggers) continue;
            // The colliders of a compound stand in the same order as its children, so index i
            // gives both the collider and its child shape, which is tested at its own place.
            bool hit = compound ? SphereMeets(static_cast<const btCompoundShape*>(shape)->getChildShape(static_cast<int>(i)),
                                              o->getWorldTransform() *
                                                  static_cast<const btCompoundShape*>(shape)->getChildTransform(static_cast<int>(i)),
                                              c, r)
                                : SphereMeets(shape, o->getWorldTransform(), c, r);
            if (hit && !sink(col)) return;
        }
    }
}
}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                                std::span<Collider*> results) {
    size_t count = 0;
    // The sink writes before it checks for room, so an empty span must not reach it. With room for
    // 2, the first write leaves the count at 1 and goes on; the second makes it 2 and stops the
    // search.
    if (results.empty()) return 0;
    OverlapSphereImpl(*impl_, center, radius, layerMask, triggers, [&](Collider* c) {
        results[count++] = c;
        return count < results.size();
    });
    return static_cast<int>(count);
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask, QueryTriggerInteraction triggers,
                                 std::vector<Collider*>& results) {
    results.clear();
    OverlapSphereImpl(*impl_, center, radius, layerMask, triggers, [&](Collider* c) {
        results.push_back(c);
        return true;
    });
}

namespace {
// Whole objects are sorted out by record in needsCollision before their shapes are tested;
// addSingleResult then judges the collider that was hit. What is left at the end is the nearest
// accepted hit, or a null collider.
struct NearestRay : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool withTriggers = true;
    Collider* collider = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectRec* rec = RecOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!rec || rec->colliders.empty()) return false;
        if (rec->trigger && !withTriggers) return false;
        return (mask & (1u << rec->layer)) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectRec* rec = RecOf(r.m_collisionObject);
        // For a compound this field carries the child's number. For an object with one collider
        // ColliderAt ignores it, so the triangle number of a mesh does no harm.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = rec ? rec->ColliderAt(child) : nullptr;
        // Returning the fraction unchanged refuses the hit without shortening the ray, so
        // colliders behind this one can still be found.
        if (!c || !(mask & (1u << c->gameObject()->layer())) || (c->isTrigger() && !withTriggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet may hand over the normal in the object's frame, in which case the object's
        // rotation takes it to world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    float len = glm::length(direction);
    // A zero direction cannot be scaled to unit length. The negated tests also turn away NaN, and
    // nothing is synced for a ray that cannot hit.
    if (!(len > 0) || !(maxDistance > 0)) return false;
    impl_->Sync();
    impl_->UpdateAabbsIfStale();
    Vector3 dir = direction / len;
    // Bullet wants a finite segment.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    NearestRay cb;
    cb.mask = layerMask;
    cb.withTriggers = TriggersAllowed(triggers, impl_->queriesHitTriggers);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.collider) return false;
    if (hit) {
        hit->collider = cb.collider;
        // The fraction is a share of the tested segment: with a reach of 10, a fraction of 0.25 is
        // a distance of 2.5. This holds because dir has unit length, whatever the length of the
        // caller's direction.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * reach;
        hit->point = origin + dir * hit->distance;
        hit->normal = glm::normalize(ToV(cb.normal));
    }
    return true;
}

}  // namespace engine
