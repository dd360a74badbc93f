// Convex shapes against triangle meshes, one persistent manifold per touching triangle.
//
// Bullet's own algorithm pours every triangle's contacts into one manifold of at most four
// points. A ball or capsule resting in the hole's opening touches all ten sides at once;
// four of ten supports, chosen anew each step, make it shake. Keeping each triangle's
// contacts apart gives the solver every support and keeps warm starting per triangle.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>

#include "engine/physics/PhysicsInternal.h"

namespace engine::detail {

namespace {

// The containment test Bullet's inner-box search runs, on the same numbers.
bool BoxInside(const btConvexPolyhedron& p) {
    for (int k = 0; k < 8; ++k) {
        // The three bits of k pick the signs, so the loop meets all eight corners: k = 5 (binary
        // 101) gives -x, +y, -z.
        const btVector3 corner = p.m_localCenter + btVector3(k & 4 ? -p.m_extents[0] : p.m_extents[0],
                                                             k & 2 ? -p.m_extents[1] : p.m_extents[1],
                                                             k & 1 ? -p.m_extents[2] : p.m_extents[2]);
        for (int i = 0; i < p.m_faces.size(); ++i) {
            const btScalar* plane = p.m_faces[i].m_plane;
            // A positive value is in front of the face, so outside. A corner exactly on the plane
            // counts as inside, which lets a box with no thickness fit in a flat triangle.
            if (corner.dot(btVector3(plane[0], plane[1], plane[2])) + plane[3] > 0.0f) return false;
        }
    }
    return true;
}

// The polyhedron Bullet's convex-convex algorithm builds for a triangle at every call, with
// the same numbers, into one reused object. Its inner-box search takes 1024 containment
// tests when a step is zero, as it is for every level triangle; those repeat one state and
// one answer, so they are skipped.
void BuildTrianglePolyhedron(btConvexPolyhedron& p, const btVector3* v) {
    btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    for (btVector3& e : edges) e.normalize();
    // The two faces are the front and back of one triangle, with indices 0 1 2 and 0 2 1. They are
    // the same for every triangle, so they are filled in only on the object's first use; later
    // calls change just positions, planes and edges.
    if (p.m_faces.size() != 2) {
        p.m_vertices.resize(3);
        p.m_uniqueEdges.resize(3);
        p.m_faces.resize(2);
        for (int f = 0; f < 2; ++f) {
            p.m_faces[f].m_indices.resize(3);
            p.m_faces[f].m_indices[0] = 0;
            p.m_faces[f].m_indices[1] = f == 0 ? 1 : 2;
            p.m_faces[f].m_indices[2] = f == 0 ? 2 : 1;
        }
    }
    p.m_vertices[0] = v[2];
    p.m_vertices[1] = v[0];
    p.m_vertices[2] = v[1];
    for (int f = 0; f < 2; ++f) {
        btFace& face = p.m_faces[f];
        btVector3 n = f == 0 ? edges[0].cross(edges[1]) : -edges[0].cross(edges[1]);
        n.normalize();
        // (Bullet reads the plane's vertices from the triangle, not from the polyhedron)
        btScalar eq = 1e30f;
        // The plane is stored as n.x + d = 0 with d = -eq. A level triangle at height 2 has eq = 2
        // and d = -2 on its upward face, eq = -2 and d = 2 on the downward one, and a point at
        // height 2 gives 0 on both.
        for (int k = 0; k < 3; ++k) eq = std::min(eq, v[face.m_indices[k]].dot(n));
        face.m_plane[0] = n[0];
        face.m_plane[1] = n[1];
        face.m_plane[2] = n[2];
        face.m_plane[3] = -eq;
    }
    for (int k = 0; k < 3; ++k) p.m_uniqueEdges[k] = edges[k];

    // btConvexPolyhedron::initialize2, step for step.
    p.m_localCenter.setValue(0, 0, 0);
    // The centre is the mean of the face centroids weighted by area. Both faces are the same
    // triangle, so it comes out as the triangle's centroid: corners (0,0,0), (3,0,0) and (0,0,3)
    // give (1,0,1).
    btScalar area = 0;
    for (int f = 0; f < 2; ++f) {
        const btVector3& p0 = p.m_vertices[p.m_faces[f].m_indices[0]];
        const btVector3& p1 = p.m_vertices[p.m_faces[f].m_indices[1]];
        const btVector3& p2 = p.m_vertices[p.m_faces[f].m_indices[2]];
        const btScalar a = ((p0 - p1).cross(p0 - p2)).length() * 0.5f;
        p.m_localCenter += a * ((p0 + p1 + p2) / 3.0f);
        area += a;
    }
    p.m_localCenter /= area;
    // The radius is the distance from the centre to the nearest face plane. The centre lies in
    // both planes, so it is zero or a rounding error.
    p.m_radius = FLT_MAX;
    for (int f = 0; f < 2; ++f) {
        const btScalar* plane = p.m_faces[f].m_plane;
        p.m_radius = std::min(
            p.m_radius, btFabs(p.m_localCenter.dot(btVector3(plane[0], plane[1], plane[2])) + plane[3]));
    }
    btVector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a) {
            if (p.m_vertices[k][a] < lo[a]) lo[a] = p.m_vertices[k][a];
            if (p.m_vertices[k][a] > hi[a]) hi[a] = p.m_vertices[k][a];
        }
    // mC is the sum of the bounds and mE the full size, neither halved, which is why the code
    // below takes mE * 0.5 for a half extent.
    p.mC.setValue(hi.x() + lo.x(), hi.y() + lo.y(), hi.z() + lo.z());
    p.mE.setValue(hi.x() - lo.x(), hi.y() - lo.y(), hi.z() - lo.z());
    // A cube with half extent r has its corners at r * sqrt(3) from the centre, so this r puts
    // them exactly at the radius.
    const btScalar r = p.m_radius / sqrtf(3.0f);
    const int largest = p.mE.maxAxis();
    // 1024 steps lead from half the longest side down to r. With a longest side of 4 and r = 0,
    // each step is 2 / 1024.
    const btScalar shrink = (p.mE[largest] * 0.5f - r) / 1024.0f;
    p.m_extents[0] = p.m_extents[1] = p.m_extents[2] = r;
    p.m_extents[largest] = p.mE[largest] * 0.5f;
    bool found = false;
    // First search: the box is r on two axes and starts at full length on the longest, then
    // shortens until all its corners are inside. For a level triangle with r = 0 the first box
    // already fits, since its corners lie in the plane.
    for (int j = 0; j < 1024; ++j) {
        if (BoxInside(p)) {
            found = true;
            break;
        }
        if (shrink == 0) break;  // the same box again
        p.m_extents[largest] -= shrink;
    }
    // No length fitted, so the cube of half extent r is the answer and the other two axes are not
    // grown.
    if (!found) {
        p.m_extents[0] = p.m_extents[1] = p.m_extents[2] = r;
        return;
    }
    const btScalar grow = (p.m_radius - r) / 1024.0f;
    if (grow == 0) return;  // the box just found, 1024 times
    // These are the two axes after the longest, in cyclic order: 0 gives 1 and 2, 1 gives 2 and 0,
    // 2 gives 0 and 1 (4 & 3 is 0).
    const int e0 = (1 << largest) & 3;
    const int e1 = (1 << e0) & 3;
    // Second search: both short axes grow together from r towards the radius. The first size that
    // does not fit is undone from the saved values, since subtracting the step again could round
    // differently.
    for (int j = 0; j < 1024; ++j) {
        const btScalar saved0 = p.m_extents[e0], saved1 = p.m_extents[e1];
        p.m_extents[e0] += grow;
        p.m_extents[e1] += grow;
        if (!BoxInside(p)) {
            p.m_extents[e0] = saved0;
            p.m_extents[e1] = saved1;
            break;
        }
    }
}

// One per dispatcher: the algorithms live in Bullet's pool, whose slots are too small for it,
// and the narrow phase runs them one at a time.
struct ClipScratch {
    btConvexPolyhedron triangle;
    btVertexArray face, clipped;
};

// Handles one convex and mesh pair for as long as Bullet keeps the pair. Each processCollision
// raises stamp_, walks the nearby triangles through Visit, and lets Touch find or make a Child for
// each one and mark it with the stamp. Children without the current stamp are then released. A
// child that stays keeps its manifold, and with it the contact points of earlier steps.
class MeshContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
    MeshContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                         bool swapped, ClipScratch* scratch)
        : btActivatingCollisionAlgorithm(ci, body0, body1), scratch_(scratch), swapped_(swapped) {}

    // The children's algorithms and manifolds belong to the dispatcher's pools and Child has no
    // destructor, so they must be given back here by hand.
    ~MeshContactAlgorithm() override {
        for (int i = 0; i < children_.size(); ++i) Release(children_[i]);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override {
        // Bullet may pass the pair with the mesh first; swapped_ was set when the algorithm was
        // created and tells which side is which.
        const btCollisionObjectWrapper* convex = swapped_ ? body1 : body0;
        const btCollisionObjectWrapper* mesh = swapped_ ? body0 : body1;
        if (!convex->getCollisionShape()->isConvex() || !mesh->getCollisionShape()->isConcave()) return;
        auto* concave = static_cast<const btConcaveShape*>(mesh->getCollisionShape());
        // From here every child counts as stale until Touch marks it. The first pass runs with
        // stamp 1, so a child's default of 0 never matches it.
        ++stamp_;

        // Triangles near the convex's bounding sphere, in the mesh's frame.
        Visit visit(*this, convex, mesh, info, result);
        btTransform inMesh = mesh->getWorldTransform().inverseTimes(convex->getWorldTransform());
        btVector3 lo, hi;
        convex->getCollisionShape()->getAabb(inMesh, lo, hi);
        // The search reaches past the surface by the distance at which a contact still holds, so a
        // triangle just out of touch keeps its child. A margin of 0.04, no extra threshold and a
        // breaking distance of 0.02 give 0.06.
        btScalar reach = concave->getMargin() + result->m_closestPointDistanceThreshold + gContactBreakingThreshold;
        btVector3 e(reach, reach, reach);
        // The sphere arrives in the convex's own frame and is moved into the mesh's, where
        // processTriangle gets its vertices. It is set before the walk because the visit reads it
        // for each triangle.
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

    // Returns 1, the whole step, so this algorithm never reports an earlier impact.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&, btManifoldResult*) override {
        return 1;
    }

    // One pair can hand out many manifolds here, one for each touching triangle, so a caller must
    // not expect a single one.
    void getAllContactManifolds(btManifoldArray& out) override {
        for (int i = 0; i < children_.size(); ++i)
            if (children_[i].manifold) out.push_back(children_[i].manifold);
    }

    // Bullet calls this to make the algorithm for a new pair. The object is built in the
    // dispatcher's memory, so it is ended by a destructor call and a return to the dispatcher, not
    // by delete.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override {
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(MeshContactAlgorithm));
            return new (mem) MeshContactAlgorithm(ci, body0, body1, m_swapped, scratch);
        }
        ClipScratch* scratch = nullptr;
    };

private:
    // One touching triangle, known by part and index together. The algorithm stays null while the
    // contacts come from clipping; the manifold is there from creation until Release.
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
            // Drops triangles that meet the search box but not the sphere. Both sides are squared,
            // which saves the root: a distance of 0.7 against a radius of 0.6 compares 0.49 with
            // 0.36 and is skipped.
            if ((ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() > radius * radius) return;
            self.Touch(t, part, index, convex, mesh, info, result);
        }
    };

    // Finds or makes the triangle's child, points the shared result at the child's manifold,
    // produces the contacts, then puts the result back as it was for the next triangle.
    void Touch(btVector3* t, int part, int index, const btCollisionObjectWrapper* convex,
               const btCollisionObjectWrapper* mesh, const btDispatcherInfo& info, btManifoldResult* result) {
        btTriangleShape triangle(t[0], t[1], t[2]);
        triangle.setMargin(static_cast<const btConcaveShape*>(mesh->getCollisionShape())->getMargin());
        // The wrapper gives the triangle the mesh's object and transform, so contacts are credited
        // to the mesh. It and the triangle live on this stack frame and must not be kept after the
        // call.
        btCollisionObjectWrapper triWrap(mesh, &triangle, mesh->getCollisionObject(), mesh->getWorldTransform(), part, index);
        Child* child = nullptr;
        for (int i = 0; i < children_.size() && !child; ++i)
            if (children_[i].part == part && children_[i].triangle == index) child = &children_[i];
        if (!child) {
            Child c;
            c.part = part;
            c.triangle = index;
            // The convex is body 0 of the manifold whichever order the pair came in.
            c.manifold =
                m_dispatcher->getNewManifold(convex->getCollisionObject(), mesh->getCollisionObject());
            children_.push_back(c);
            // Taken after push_back, since a growing array moves its elements.
            child = &children_[children_.size() - 1];
        }
        child->seen = stamp_;
        // Cast only once the shape is known polyhedral: a capsule or sphere is not one.
        const btCollisionShape* shape = convex->getCollisionShape();
        // Clipping needs a convex whose polyhedron has been built; a polyhedral shape without one
        // takes the general route, as does a sphere or capsule.
        const bool clipped = info.m_enableSatConvex && shape->isPolyhedral() &&
                             static_cast<const btPolyhedralConvexShape*>(shape)->getConvexPolyhedron();
        // Looked up once and kept in the child, so later steps reuse it.
        if (!clipped && !child->algorithm)
            child->algorithm =
                m_dispatcher->findAlgorithm(convex, &triWrap, child->manifold, BT_CONTACT_POINT_ALGORITHMS);
        // Must come before any contact is produced: points go to whichever manifold the result
        // holds at that moment.
        result->setPersistentManifold(child->manifold);
        // The result reports this triangle as the mesh side of its points.
        const bool meshIsA = result->getBody0Internal() == mesh->getCollisionObject();
        // Kept so the original wrapper can go back in at the end; otherwise the result would still
        // point at triWrap after it is gone.
        const btCollisionObjectWrapper* saved = meshIsA ? result->getBody0Wrap() : result->getBody1Wrap();
        if (meshIsA) {
            result->setBody0Wrap(&triWrap);
            result->setShapeIdentifiersA(part, index);
        } else {
            result->setBody1Wrap(&triWrap);
            result->setShapeIdentifiersB(part, index);
        }
        if (clipped)
            ClipAgainstTriangle(*static_cast<const btPolyhedralConvexShape*>(shape)->getConvexPolyhedron(), t, convex->getWorldTransform(),
                                mesh->getWorldTransform(), child->manifold, result);
        else
            child->algorithm->processCollision(convex, &triWrap, info, result);
        // Drops points that have drifted apart or slid too far. It works on the manifold now set
        // in the result, so it has to run once per triangle.
        result->refreshContactPoints();
        if (meshIsA)
            result->setBody0Wrap(saved);
        else
            result->setBody1Wrap(saved);
    }

    // What Bullet's convex-convex algorithm does for a polyhedron against a triangle, with
    // the triangle's polyhedron built into a reused one instead of a new one per call.
    void ClipAgainstTriangle(const btConvexPolyhedron& hull, const btVector3* t, const btTransform& hullXf,
                             const btTransform& meshXf, btPersistentManifold* manifold,
                             btManifoldResult* result) {
        btConvexPolyhedron& triangle = scratch_->triangle;
        btVertexArray& face = scratch_->face;
        btVertexArray& clipped = scratch_->clipped;
        // Rebuilt on each call, because the scratch polyhedron is shared and still holds the last
        // triangle clipped.
        BuildTrianglePolyhedron(triangle, t);
        const btScalar threshold =
            manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
        btVector3 normal;
        // False means an axis separates the two, so no point is added; older points are left for
        // refreshContactPoints to judge.
        if (!btPolyhedralContactClipping::findSeparatingAxis(hull, triangle, hullXf, meshXf, normal, *result))
            return;
        // The triangle is put in world space to match the normal and the hull's transform. Setting
        // the size to 0 keeps the storage, so repeated calls need not allocate.
        face.resize(0);
        for (int k = 0; k < 3; ++k) face.push_back(meshXf * t[k]);
        clipped.resize(0);
        // The lower limit is so low that no depth of penetration is cut off. The upper one keeps
        // points still slightly apart: with a threshold of 0.02, a gap of 0.015 stays and 0.03
        // goes.
        const btScalar minDist = -1e30f;
        btPolyhedralContactClipping::clipFaceAgainstHull(normal, hull, hullXf, face, clipped,
                                                         minDist - threshold, threshold, *result);
    }

    // The algorithm goes first because it was created with the child's manifold. Its destructor
    // runs before its memory returns to the pool, and the cleared pointers make a second Release
    // do nothing.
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
    ClipScratch* scratch_;
    bool swapped_;
    unsigned stamp_ = 0;
};

}  // namespace

// Both creators share one scratch. The dispatcher and the algorithms hold plain pointers into this
// object, so it must outlive their use of it.
struct MeshContacts::Funcs {
    MeshContactAlgorithm::CreateFunc direct, swapped;
    ClipScratch scratch;
};

MeshContacts::MeshContacts() : funcs_(std::make_unique<Funcs>()) {
    // The swapped creator serves pairs with the mesh first; its flag is what ends up in swapped_.
    funcs_->swapped.m_swapped = true;
    funcs_->direct.scratch = funcs_->swapped.scratch = &funcs_->scratch;
}
MeshContacts::~MeshContacts() = default;

// Each convex kind is entered in both orders, because the dispatcher looks up by first and second
// shape type. Other shape pairs keep the algorithm the dispatcher already has.
void MeshContacts::Register(btCollisionDispatcher& dispatcher) {
    for (int convex : {SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE}) {
        dispatcher.registerCollisionCreateFunc(convex, TRIANGLE_MESH_SHAPE_PROXYTYPE, &funcs_->direct);
        dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, convex, &funcs_->swapped);
    }
}

}  // namespace engine::detail
