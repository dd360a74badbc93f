// Convex shapes against triangle meshes, one persistent manifold per touching triangle.
//
// Bullet's own algorithm pours every triangle's contacts into one manifold of at most four
// points. A ball or capsule resting in the hole's opening touches all ten sides at once;
// four of ten supports, chosen anew each step, make it shake. Keeping each triangle's
// contacts apart gives the solver every support and keeps warm starting per triangle.
#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

namespace engine::detail {

namespace {


class MeshContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    MeshContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {}

    ~MeshContactAlgorithm() override {
        for (int i = 0; i < children_.size(); ++i) Release(children_[i]);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* mesh = swapped_ ? body0 : body1;
        if (!convex->getCollisionShape()->isConvex() || !mesh->getCollisionShape()->isConcave()) return;
        auto* concave = static_cast<const btConcaveShape*>(mesh->getCollisionShape());
        ++stamp_;

        // Triangles near the convex's bounding sphere, in the mesh's frame.
        Visit visit(*this, convex, mesh, info, result);
        btTransform inMesh = mesh->getWorldTransform().inverseTimes(convex->getWorldTransform());
        btVector3 lo, hi;
        convex->getCollisionShape()->getAabb(inMesh, lo, hi);
        btScalar reach = concave->getMargin() + result->m_closestPointDistanceThreshold + gContactBreakingThreshold;
        btVector3 e(reach, reach, reach);
        convex->getCollisionShape()->getBoundingSphere(visit.center, visit.radius);
        visit.center = inMesh(visit.center);
        visit.radius += reach;
        concave->processAllTriangles(&visit, lo - e, hi + e);

        // Triangles left behind take their contacts with them.
        for (int i = children_.size() - 1; i >= 0; --i)
            if (children_[i].seen != stamp_) {
                Release(children_[i]);
                children_.swap(i, children_.size() - 1);
                children_.pop_back();
            }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& out) override {
        for (int i = 0; i < children_.size(); ++i)
            if (children_[i].manifold) out.push_back(children_[i].manifold);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(MeshContactAlgorithm));
            return new (mem) MeshContactAlgorithm(ci, body0, body1, m_swapped);
        }
    };

private:
    struct Child {
        int part = 0, triangle = 0;
        unsigned seen = 0;
        btCollisionAlgorithm* algorithm = nullptr;
        btPersistentManifold* manifold = nullptr;
    };

    struct Visit : btTriangleCallback {
        MeshContactAlgorithm& self;
        const btCollisionObjectWrapper* convex;
        const btCollisionObjectWrapper* mesh;
        const btDispatcherInfo& info;
        btManifoldResult* result;
        btVector3 center{0, 0, 0};
        btScalar radius = 0;
        Visit(MeshContactAlgorithm& s, const btCollisionObjectWrapper* c, const btCollisionObjectWrapper* m,
              const btDispatcherInfo& i, btManifoldResult* r)
            : self(s), convex(c), mesh(m), info(i), result(r) {}
        void processTriangle(btVector3* t, int part, int index) override {
            if ((ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() > radius * radius) return;
            self.Touch(t, part, index, convex, mesh, info, result);
        }
    };

    void Touch(btVector3* t, int part, int index, const btCollisionObjectWrapper* convex,
               const btCollisionObjectWrapper* mesh, const btDispatcherInfo& info, btManifoldResult* result) {
        btTriangleShape triangle(t[0], t[1], t[2]);
        triangle.setMargin(static_cast<const btConcaveShape*>(mesh->getCollisionShape())->getMargin());
        btCollisionObjectWrapper triWrap(mesh, &triangle, mesh->getCollisionObject(), mesh->getWorldTransform(), part, index);
        Child* child = nullptr;
        for (int i = 0; i < children_.size() && !child; ++i)
            if (children_[i].part == part && children_[i].triangle == index) child = &children_[i];
        if (!child) {
            Child c;
            c.part = part;
            c.triangle = index;
            c.manifold = m_dispatcher->getNewManifold(convex->getCollisionObject(), mesh->getCollisionObject());
            c.algorithm = m_dispatcher->findAlgorithm(convex, &triWrap, c.manifold, BT_CONTACT_POINT_ALGORITHMS);
            children_.push_back(c);
            child = &children_[children_.size() - 1];
        }
        child->seen = stamp_;
        result->setPersistentManifold(child->manifold);
        // The result reports this triangle as the mesh side of its points.
        const bool meshIsA = result->getBody0Internal() == mesh->getCollisionObject();
        const btCollisionObjectWrapper* saved = meshIsA ? result->getBody0Wrap() : result->getBody1Wrap();
        if (meshIsA) {
            result->setBody0Wrap(&triWrap);
            result->setShapeIdentifiersA(part, index);
        } else {
            result->setBody1Wrap(&triWrap);
            result->setShapeIdentifiersB(part, index);
        }
        child->algorithm->processCollision(convex, &triWrap, info, result);
        result->refreshContactPoints();
        if (meshIsA)
            result->setBody0Wrap(saved);
        else
            result->setBody1Wrap(saved);
    }

    void Release(Child& c) {
        if (c.algorithm) {
            c.algorithm->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(c.algorithm);
        }
        if (c.manifold) m_dispatcher->releaseManifold(c.manifold);
        c.algorithm = nullptr;
        c.manifold = nullptr;
    }

    btAlignedObjectArray<Child> children_;
    bool swapped_;
    unsigned stamp_ = 0;
};

}  // namespace

struct MeshContacts::Funcs {
    MeshContactAlgorithm::CreateFunc direct, swapped;
};

MeshContacts::MeshContacts() : funcs_(std::make_unique<Funcs>()) { funcs_->swapped.m_swapped = true; }
MeshContacts::~MeshContacts() = default;

void MeshContacts::Register(btCollisionDispatcher& dispatcher) {
    for (int convex : {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(convex, TRIANGLE_MESH_SHAPE_PROXYTYPE, &funcs_->direct);
        dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, convex, &funcs_->swapped);
    }
}

}  // namespace engine::detail
