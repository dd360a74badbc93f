// Overlap and ray queries.
#include "PhysicsFixture.h"

#include <array>
#include <set>

using namespace engine;
using namespace testing_support;

namespace {

// Most tests here place shapes with the fixture's Ball, Box and HoleGround and then query at once,
// running no frames of their own in between.
class QueryTest : public PhysicsTest {
protected:
    // Reduces hits to the names of the objects that own them. A set drops the order of the
    // results, which the tests don't rely on, and would also merge two colliders on one object, so
    // each object needs a name of its own.
    std::set<std::string> Names(const std::vector<Collider*>& cs) {
        std::set<std::string> out;
        for (Collider* c : cs) out.insert(c->gameObject()->name);
        return out;
    }
};

TEST_F(QueryTest, OverlapSphereTestsTheShapesOnTheMaskedLayers) {
    // Around the origin, radius 2: shapes placed just inside and just outside their reach.
    Ball("NearBall", Vector3(2.4f, 0, 0), 0.5f, Body::None, false, 1);            // gap -0.1: meets
    // Centre at 2.6 less the radius 0.5 leaves the surface at 2.1, outside the query's 2.
    Ball("FarBall", Vector3(0, 0, 2.6f), 0.5f, Body::None, false, 1);             // gap 0.1
    Box("BoxFace", Vector3(-2.9f, 0, 0), Vector3(2, 2, 2), Body::None, false, 2);  // face at 1.9
    // Its corner box overlaps the query's box, but the corner is 2.12 from the origin.
    Box("BoxCorner", Vector3(2.5f, 0, -2.5f), Vector3(2, 2, 2), Body::None, false, 2);
    // Shares layer 3 with Body, so one mask selects both and only the trigger setting can tell
    // them apart.
    Ball("Trigger", Vector3(0, 1.5f, 0), 0.2f, Body::Kinematic, true, 3);
    Ball("Body", Vector3(0, -1.5f, 0), 0.2f, Body::Dynamic, false, 3);
    RB(world->Find("Body"))->setUseGravity(false);
    // No layer is given, so it turns up under AllLayers but in none of the narrower masks below.
    GameObject* cap = Create("Capsule");
    cap->transform()->setPosition(Vector3(0, 0, -3.5f));  // lying along z: its end cap reaches z = -1.9
    auto* c = cap->AddComponent<CapsuleCollider>();
    // Direction 2 lies along z. The height includes the round ends, so the tip is at -3.5 + 3.2 /
    // 2 = -1.9. Standing upright, the capsule would come no closer than z = -3.1 and be missed.
    c->setDirection(2);
    c->setRadius(0.4f);
    c->setHeight(3.2f);

    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        std::set<std::string> found;
    } cases[] = {
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, {"NearBall", "BoxFace", "Trigger", "Body", "Capsule"}},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, {"NearBall", "BoxFace", "Body", "Capsule"}},
        {1u << 1, QueryTriggerInteraction::UseGlobal, {"NearBall"}},
        {(1u << 2) | (1u << 3), QueryTriggerInteraction::Collide, {"BoxFace", "Trigger", "Body"}},
        {1u << 4, QueryTriggerInteraction::UseGlobal, {}},
    };
    // UseGlobal follows the queriesHitTriggers setting, which is still on here: Trigger is in the
    // first row's answer and leaves it under Ignore.
    for (const Case& k : cases) EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0), 2.0f, k.mask, k.triggers)), k.found);
    Physics::setQueriesHitTriggers(false);
    // With no trigger argument the call follows the global setting just switched off, so layer 3
    // yields Body alone.
    EXPECT_EQ(Names(Physics::OverlapSphere(Vector3(0), 2.0f, 1u << 3)), std::set<std::string>{"Body"});
}

TEST_F(QueryTest, OverlapSphereSeesTheGroundMeshButNotItsOpening) {
    HoleGround(Vector3(0), 2.0f);
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0, 0.5f, 0), 1.0f).empty()) << "above the opening";
    // The rim is 1.902 out along x; at height 0.1 this sphere reaches 1.99 on the ground plane.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(1.5f, 0.1f, 0), 0.5f).size(), 1u) << "touching the rim";
    // On the ground plane this sphere reaches sqrt(0.25 - 0.09) = 0.4 from its centre, to x =
    // 1.90, just short of the rim at 1.902.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(1.5f, 0.3f, 0), 0.5f).empty()) << "reaching 1.90 only";
    // The ground is one collider, so it counts once however many of its triangles the sphere
    // touches.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(10, 0.3f, 10), 0.5f).size(), 1u) << "on the ground";
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(10, 0.6f, 10), 0.5f).empty()) << "above the ground";
}

TEST_F(QueryTest, OverlapSphereNonAllocFillsAtMostTheBuffer) {
    // A 15 by 10 grid with spacing 1: x is i % 15 and z is the whole part of i / 15. The query
    // centre (7, 0, 5) falls on a grid point.
    for (int i = 0; i < 150; ++i) Ball(std::to_string(i), Vector3(i % 15, 0, i / 15), 0.4f, Body::Kinematic);
    std::array<Collider*, 120> buffer;
    // A marker that is only compared and never dereferenced. It shows which slots the query left
    // alone.
    Collider* const sentinel = reinterpret_cast<Collider*>(0x1);
    buffer.fill(sentinel);
    struct Case {
        size_t capacity;
        float radius;
        // The radius 3.1 plus the balls' 0.4 gives the 3.5. Radius 30 meets all 150 balls, so the
        // capacity decides the count, and 0.1 meets only the ball at the centre.
        int expected;
    } cases[] = {{100, 30, 100}, {100, 3.1f, 37}, {0, 30, 0}, {120, 0.1f, 1}};  // 37 grid points lie within 3.5
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity) + " radius " + std::to_string(c.radius));
        int n = Physics::OverlapSphereNonAlloc(Vector3(7, 0, 5), c.radius, std::span(buffer.data(), c.capacity));
        EXPECT_EQ(n, c.expected);
        // A collider reported twice would make the set smaller than n.
        std::set<Collider*> distinct(buffer.begin(), buffer.begin() + n);
        EXPECT_EQ(distinct.size(), static_cast<size_t>(n));
        EXPECT_EQ(distinct.count(sentinel), 0u);
        for (size_t i = c.capacity; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], sentinel) << "wrote past the buffer";
        buffer.fill(sentinel);
    }
}

TEST_F(QueryTest, RaycastFindsTheNearestColliderOnTheMask) {
    HoleGround(Vector3(0), 1.0f, 6);
    Box("Crate", Vector3(5, 1, 0), Vector3(2, 2, 2), Body::None, false, 8);
    Ball("Zone", Vector3(-5, 1, 0), 1.0f, Body::None, true, 8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.transform()->gameObject()->name, "Crate");
    EXPECT_NEAR(hit.distance, 8, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
    // The direction has length 2, so it need not be a unit vector. The mask leaves out the crate
    // on layer 8, and the ray goes on to the ground.
    ASSERT_TRUE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -2, 0), hit, 100, 1u << 6));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), 100, 1u << 6)) << "through the opening";
    // The crate's top is 8 below the start, so a reach of 5 stops at y = 5.
    EXPECT_FALSE(Physics::Raycast(Vector3(5, 10, 0), Vector3(0, -1, 0), 5.0f)) << "out of reach";
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "Zone");
    // Same ray as above, but ignoring triggers lets it pass through Zone to the ground.
    ASSERT_TRUE(Physics::Raycast(Vector3(-5, 10, 0), Vector3(0, -1, 0), hit, 100, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->gameObject()->name, "Ground");
}

}  // namespace
