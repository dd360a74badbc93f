#pragma once
// The Bullet side of the physics module: records behind the components and the world's
// implementation. Included only by this module's .cpp files.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

// Closest point on triangle abc to p.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c);


inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToV(const btVector3& v) {
    return Vector3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToQ(const btQuaternion& q) {
    return Quaternion(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                      static_cast<float>(q.z()));
}

// What a Bullet collision object stands for.
enum class ObjKind {
    Static,    // a collider without a body
    Body,      // a Rigidbody's btRigidBody (its colliders are the shape's children)
    Follower,  // a collider of a body that is not part of its shape: placed from its transform
};

struct ObjectRec {
    ObjKind kind = ObjKind::Static;
    btCollisionObject* object = nullptr;
    std::vector<Collider*> colliders;  // compound children in order, or the single collider
    Rigidbody* rigidbody = nullptr;    // the body it belongs to (Body, Follower)
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;  // a non-kinematic body's own object
    bool inWorld = false;
    // A component of a collider's object or of the body's object hears triggers (see Dispatcher).
    bool listens = false;

    Collider* ColliderAt(int child) const {
        if (colliders.size() == 1) return colliders[0];
        return child >= 0 && child < static_cast<int>(colliders.size()) ? colliders[static_cast<size_t>(child)] : nullptr;
    }
};

// What the physics follows on one transform: the colliders of its object and its body. Their
// moves, layer changes and new trigger listeners put it on the world's list of changes.
struct Watch : TransformWatch {
    Transform* transform = nullptr;
    std::vector<Collider*> colliders;
    Rigidbody* body = nullptr;
    size_t index = 0;  // in Impl::watches
};

struct MeshData {
    std::vector<btScalar> vertices;  // scaled local positions
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// A triangle mesh whose vertices may be rewritten in place (the hole's ground changes every
// step): Rebuilt() then gives it the bounds and the tree a new shape on those vertices gets,
// without making the shape and its arrays again.
class MeshShape : public btBvhTriangleMeshShape {
public:
    explicit MeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, true) {}
    // The bounds are recalcLocalAabb's (the extreme vertex of each axis, plus the margin), read
    // straight off the data it reads through six passes over every triangle.
    void Rebuilt(const MeshData& data);
};

// A shape with the mesh data it reads from; the shape goes first.
struct ShapeHolder {
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;
};

struct ColliderRec {
    ShapeHolder shape;
    Vector3 scale{1, 1, 1};  // lossy scale the shape was built for
    float volume = 0;
    Vector3 center{0, 0, 0};  // local centre (unscaled)
    std::unique_ptr<btCollisionObject> ownObject;
    ObjectRec own;  // the record of ownObject (static or follower)
    Rigidbody* attached = nullptr;
    int childIndex = -1;  // in the attached body's shape; -1 when a follower or static
    size_t listIndex = 0;
    uint64_t version = 0;
    int layer = 0;
    int pairCount = 0;
    bool registered = false;
    bool queued = false;
    bool shapeDirty = true;
};

struct BodyRec {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    ObjectRec rec;
    std::vector<Collider*> attached;  // every collider moving with this body
    Vector3 com{0, 0, 0};             // centre of mass in use, body frame
    Vector3 preVelocity{0, 0, 0};     // before the last step
    Vector3 pendingVelocity{0, 0, 0};  // set before the body existed
    Vector3 pendingAngular{0, 0, 0};
    Vector3 pendingForce{0, 0, 0};  // newtons, for the first step
    Vector3 pendingTorque{0, 0, 0};
    Vector3 movePosition{0, 0, 0};
    Quaternion moveRotation{1, 0, 0, 0};
    size_t listIndex = 0;
    size_t dynamicIndex = SIZE_MAX;  // in Impl::dynamicBodies, while dynamic
    uint64_t version = 0;
    bool registered = false;
    bool queued = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool moved = false;  // a kinematic move to write back after the step
};

// Our convex-against-mesh contacts (one manifold per touching triangle), for a dispatcher.
class MeshContacts {
public:
    MeshContacts();
    ~MeshContacts();
    void Register(btCollisionDispatcher& dispatcher);

private:
    struct Funcs;
    std::unique_ptr<Funcs> funcs_;
};

// Bullet's dispatcher, except for a convex pair of a trigger that no component of either side
// hears: it gets an algorithm that makes and frees the manifold when Bullet's own would, and
// finds no contacts. Contacts are reported in the order of the manifolds, so that order must
// not change; what changes is only that no one pays for contacts nobody reads. Queries do not
// go through pairs, so they still see every collider.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;

private:
    btCollisionAlgorithmCreateFunc* convexConvex_;
};

// Bullet's world, except that the step's pass over the boxes of awake objects does not make
// the box again for a kinematic object that has neither moved nor changed its shape since its
// box was last made: the broadphase would get the same box, which only relinks the proxy, and
// that is all this does. Bodies left standing (most items of a hole round, the units that do
// not walk) cost that pass nothing more.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    // updateSingleAabb, remembering what a kinematic object's box was made from.
    void UpdateBox(btCollisionObject* o);

private:
    // By the object's place in the world's list, so it holds no more than the world does (by
    // proxy id, which Bullet never gives twice, it grew with every object a long run ever made).
    // An object that takes over a place finds its predecessor's box: used only when shape, pose
    // and proxy box all match it, which makes it the box the object would get anyway. Kept
    // apart from the objects' records so the pass over every awake object stays in memory it
    // walks in order anyway.
    struct Box {
        btTransform from = btTransform::getIdentity();
        btVector3 min{0, 0, 0}, max{0, 0, 0};
        const btCollisionShape* shape = nullptr;  // none: not known
    };
    btAlignedObjectArray<Box> boxes_;
};

// Layers and body kinds decide which pairs Bullet looks at.
struct LayerFilter : public btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(World& w);
    ~Impl();

    // ---- registration (components)
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);
    void QueueCollider(Collider* c);
    void RegisterBody(Rigidbody* rb);
    void UnregisterBody(Rigidbody* rb);
    void QueueBody(Rigidbody* rb);
    // Colliders and bodies alike: a list with each member's place kept in its record, for
    // removal in constant time, and a queue of the members changed since the last sync.
    template <class T> static void ListAdd(std::vector<T*>& list, T* x) {
        x->rec_->listIndex = list.size();
        list.push_back(x);
    }
    template <class T> static void ListRemove(std::vector<T*>& list, T* x) {
        const size_t i = x->rec_->listIndex;
        T* last = list.back();
        list[i] = last;
        last->rec_->listIndex = i;
        list.pop_back();
    }
    template <class T> static void Enqueue(std::vector<T*>& queue, T* x) {
        auto& r = *x->rec_;
        if (!r.registered || r.queued) return;
        r.queued = true;
        queue.push_back(x);
    }
    // Leaves a hole in the queue rather than shifting it while it may be walked.
    template <class T> static void Dequeue(std::vector<T*>& queue, T* x) {
        auto& r = *x->rec_;
        if (!r.queued) return;
        std::replace(queue.begin(), queue.end(), x, static_cast<T*>(nullptr));
        r.queued = false;
    }
    // Rebuilds a body's Bullet object from its colliders and settings, now.
    void RebuildBody(Rigidbody* rb);
    void ApplyBodySettings(Rigidbody* rb);

    // ---- change list (see detail::Watch)
    detail::Watch& WatchOf(Transform* t);
    void Unwatch(detail::Watch& w);  // once it follows nothing
    void HearNewListener(const detail::Watch& w);
    void RefreshListening(detail::ObjectRec& r);

    // ---- step
    void Sync();
    void StepNow(float dt);
    void UpdateAabbsIfStale();

    // ---- helpers
    detail::ObjectRec* ObjectOf(Collider* c) const;
    // inPlace: the collider stays a static object of its own, so a mesh of the same size may be
    // rewritten rather than made anew (nothing else holds the old one).
    void BuildShape(Collider* c, bool inPlace = false);
    void ProcessCollider(Collider* c);
    void PlaceOwn(Collider* c, bool wake = true);
    void AddOwn(Collider* c, detail::ObjKind kind, Rigidbody* rb);
    void RemoveOwn(Collider* c);
    void AddObject(detail::ObjectRec& r);
    void RemoveObject(detail::ObjectRec& r);
    static bool AabbOf(const btCollisionObject* obj, btVector3& lo, btVector3& hi);
    void WakeInAabb(const btVector3& lo, const btVector3& hi, const btCollisionObject* except);
    void WakeAround(const btCollisionObject* obj);
    void WakeAroundMove(const btCollisionObject* obj, const btVector3& lo, const btVector3& hi);
    // False, having done nothing, when a walk of the tree is cheaper.
    template <class Meets> bool WakeSleepingBodies(const btCollisionObject* except, Meets&& meets);
    void Teleport(Rigidbody* rb);
    void RefilterAll();
    btTransform ColliderWorldTransform(const Collider* c) const;
    static uint32_t LayerMaskFor(const uint32_t (&matrix)[32], int layer) { return matrix[layer]; }

    // ---- contacts
    struct Pair {
        Collider* a = nullptr;
        Collider* b = nullptr;
        uint32_t seen = 0;
        bool trigger = false;
        bool delivered = false;
    };
    struct Event {
        enum Kind { TriggerEnter, TriggerExit, CollisionEnter } kind;
        Collider* a;
        Collider* b;
        uint64_t key;
        Vector3 velA, velB;
        size_t firstContact, contactCount;
    };
    static uint64_t PairKey(const Collider* a, const Collider* b);
    void AddPair(uint64_t key, const Pair& p);
    Pair RemovePair(uint64_t key);  // the key must be in pairs
    void ScanContacts();
    void EndPairsOf(Collider* c);
    void Emit(const Event& e);
    void Deliver();
    void DeliverOne(const Event& e);

    World& world;
    detail::LayerFilter filter;
    detail::MeshContacts meshContacts;  // outlives the dispatcher that points at it
    btDefaultCollisionConfiguration config;
    detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    uint32_t collideMask[32];
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    bool aabbsStale = false;

    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
    std::vector<std::unique_ptr<detail::Watch>> watches, spareWatches;
    std::vector<TransformWatch*> changed;  // watches noted since the last sync
    std::vector<TransformWatch*> changedScratch;
    std::vector<Collider*> syncColliders;  // sync scratch
    std::vector<Rigidbody*> syncBodies;
    // What a step's own passes over bodies visit: the dynamic ones and those given a move.
    std::vector<Rigidbody*> dynamicBodies, movers, stepBodies;
    void SetDynamic(Rigidbody* rb, bool dynamic);
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<detail::ShapeHolder> graveyard;  // old shapes, freed once no body uses them
    std::vector<btCollisionObject*> wokenStatics;  // active for one step after a change

    std::unordered_map<uint64_t, Pair> pairs;
    std::vector<std::unordered_map<uint64_t, Pair>::node_type> spareNodes;  // see AddPair
    uint32_t stepIndex = 0;
    std::vector<Event> events;
    std::vector<ContactPoint> eventContacts;
    size_t deliverCursor = 0;
    bool delivering = false;
    std::vector<uint64_t> endedScratch;
    std::vector<btCollisionObject*> candidates;  // query scratch
    btNodeStack nodeStack;
};

}  // namespace engine
