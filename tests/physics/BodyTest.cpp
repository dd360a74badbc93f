// Rigidbody behaviour: kinds, forces, gravity, constraints, transforms and scale.
#include "PhysicsFixture.h"

using namespace engine;
using namespace testing_support;

namespace {

// Stepping physics directly lets the tests compare velocities with exact per-step arithmetic.
class BodyTest : public PhysicsTest {
protected:
    // Exactly one physics step, outside the frame loop.
    void OneStep(float dt = 0.02f) { physics().Step(dt); }
};

TEST_F(BodyTest, EachForceModeChangesVelocityByItsRule) {
    // Mass 2, one step of 0.02 s, no gravity: the velocity after the step.
    struct Case {
        ForceMode mode;
        // Force and Impulse divide by the mass, Force and Acceleration scale with the step: 0.1,
        // 0.2, 5 and 10 m/s in the order listed.
        float expected;
    } cases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f},
                 {ForceMode::Acceleration, 10 * 0.02f},
                 {ForceMode::Impulse, 10 / 2.0f},
                 {ForceMode::VelocityChange, 10}};
    // A force may be added before the physics body exists. It has to be kept until the first step
    // and give the same result as on a built body.
    for (bool bodyBuilt : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(EnumName(c.mode) + (bodyBuilt ? " on a built body" : " before the first step"));
            GameObject* ball = Ball("Ball", Vector3(0), 0.5f);
            Rigidbody* rb = RB(ball);
            rb->setMass(2);
            rb->setUseGravity(false);
            if (bodyBuilt) physics().SyncTransforms();
            rb->AddForce(Vector3(10, 0, 0), c.mode);
            OneStep();
            EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
            // The step updates velocity first and then moves by the new velocity, so even the
            // first step covers expected * 0.02, for example 0.2 m for VelocityChange.
            EXPECT_NEAR(ball->transform()->position().x, c.expected * 0.02f, 1e-5f) << "moved by one step";
            OneStep();
            EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "forces last one step";
            // No frame runs inside this loop, and the next case puts its ball in the same spot, so
            // this one must be gone at once.
            world->DestroyImmediate(ball);
        }
    }
}

TEST_F(BodyTest, KinematicAndDynamicSwitchAtRunTime) {
    GameObject* item = Ball("Item", Vector3(0, 5, 0), 0.5f, Body::Kinematic);
    Rigidbody* rb = RB(item);
    // This push must be dropped, not saved up: after the switch to dynamic below, the vertical
    // velocity shows one step of gravity and nothing else.
    rb->AddForce(Vector3(0, 100, 0), ForceMode::VelocityChange);
    RunFor(0.5);
    EXPECT_EQ(item->transform()->position(), Vector3(0, 5, 0)) << "kinematic: no gravity, no forces";

    // The hole's pull: make it dynamic, then push at once, in the same step.
    rb->setIsKinematic(false);
    rb->AddForce(Vector3(4, 0, 0), ForceMode::VelocityChange);
    OneStep();
    EXPECT_NEAR(rb->velocity().x, 4, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
    RunFor(0.5);
    float y = Y(item);
    // Half a second of free fall is about 1.2 m, which takes the ball from 5 to roughly 3.8.
    EXPECT_LT(y, 4.0f);

    rb->setIsKinematic(true);
    Vector3 held = item->transform()->position();
    RunFor(0.5);
    EXPECT_EQ(item->transform()->position(), held);
    // Turning kinematic also clears the velocity the fall had built up.
    EXPECT_EQ(rb->velocity(), Vector3(0));

    // A kinematic body moved through its transform carries its colliders along.
    item->transform()->setPosition(Vector3(20, 0, 0));
    // No step runs between the move and the query, so the query itself has to see the new
    // transform.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(20, 0, 0), 0.1f).size(), 1u);
    rb->setIsKinematic(false);
    RunFor(0.2);
    EXPECT_LT(Y(item), -0.1f) << "falls from where it was moved";
}

TEST_F(BodyTest, TransformsTeleportBodiesAndBodiesWriteTheirPoseBack) {
    GameObject* ball = Ball("Ball", Vector3(0, 10, 0), 0.5f);
    Rigidbody* rb = RB(ball);
    RunFor(0.5);
    float vy = rb->velocity().y;
    // Makes sure there is a clear downward speed, near -4.9 m/s, or the check that a teleport
    // keeps velocity would prove little.
    ASSERT_LT(vy, -4);
    ASSERT_LT(Y(ball), 9);
    ball->transform()->setPosition(Vector3(3, 50, 0));
    OneStep();
    EXPECT_NEAR(ball->transform()->position().x, 3, 1e-4f);
    // One more step of gravity is added to the old speed before the ball moves, hence the nested
    // 0.02 factors.
    EXPECT_NEAR(Y(ball), 50 + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f) << "teleported, velocity kept";

    // A static collider moved by its transform is found where it went.
    GameObject* post = Box("Post", Vector3(0), Vector3(1));
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0), 0.2f).size(), 1u);
    post->transform()->setPosition(Vector3(0, 0, 30));
    // The old place must be empty as well as the new one filled, again without a step in between.
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0), 0.2f).empty());
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0, 0, 30), 0.2f).size(), 1u);
}

TEST_F(BodyTest, GravityDragAndConstraintsShapeTheMotion) {
    GameObject* free = Ball("Free", Vector3(0, 0, 0), 0.5f);
    GameObject* floating = Ball("Floating", Vector3(5, 0, 0), 0.5f);
    GameObject* rail = Ball("Rail", Vector3(10, 0, 0), 0.5f);
    GameObject* dragged = Ball("Dragged", Vector3(15, 0, 0), 0.5f);
    RB(floating)->setUseGravity(false);
    RB(rail)->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    // Starts with speed along the frozen Y axis and the free Z axis, so the test can tell that
    // only the frozen part is removed.
    RB(rail)->setVelocity(Vector3(0, 3, 2));
    RB(dragged)->setUseGravity(false);
    RB(dragged)->setDrag(2);
    RB(dragged)->setVelocity(Vector3(1, 0, 0));
    GameObject* sleeper = Ball("Sleeper", Vector3(20, 0, 0), 0.5f);
    OneStep();
    RB(sleeper)->Sleep();
    // The step above already added some of the default gravity. Clearing it makes the sum below
    // exact: 50 steps * 0.02 s * 20 = 20 m/s.
    RB(free)->setVelocity(Vector3(0));
    RB(free)->setMass(5);  // falls the same
    Physics::setGravity(Vector3(0, -20, 0));
    EXPECT_EQ(Physics::gravity(), Vector3(0, -20, 0));
    for (int i = 0; i < 50; ++i) OneStep();  // 1 s
    EXPECT_NEAR(RB(free)->velocity().y, -20, 1e-3f);
    // Neither the change of gravity nor the 50 steps may wake the sleeper.
    ASSERT_TRUE(RB(sleeper)->IsSleeping());
    EXPECT_EQ(RB(sleeper)->velocity(), Vector3(0));
    RB(sleeper)->WakeUp();
    OneStep();
    EXPECT_NEAR(RB(sleeper)->velocity().y, -20 * 0.02f, 1e-4f) << "woken with the gravity set while it slept";
    EXPECT_EQ(Y(floating), 0);
    EXPECT_EQ(Y(rail), 0);
    EXPECT_NEAR(RB(rail)->velocity().z, 2, 1e-5f);
    // Each step multiplies the speed by 1 / (1 + drag * dt), here 1 / 1.04, so 52 steps leave
    // about 0.13 of the initial 1 m/s. Adding a OneStep above this line changes the exponent.
    EXPECT_NEAR(RB(dragged)->velocity().x, std::pow(1 / (1 + 2 * 0.02f), 52), 1e-4f);  // 1 + 50 + 1 steps
    // Switching gravity off later takes effect too.
    RB(free)->setUseGravity(false);
    float v = RB(free)->velocity().y;
    OneStep();
    EXPECT_NEAR(RB(free)->velocity().y, v, 1e-4f);
}

TEST_F(BodyTest, CollidersFollowTheirTransformsScale) {
    Box("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    GameObject* ball = Ball("Ball", Vector3(0, 2, 0), 0.5f);
    ball->transform()->setLocalScale(Vector3(2));
    RunFor(1.5);
    // Radius 0.5 at scale 2 is 1 m, so the ball rests with its centre 1 m above the ground top at
    // y = 0.
    EXPECT_NEAR(Y(ball), 1.0f, 0.02f);
    ball->transform()->setLocalScale(Vector3(1, 0.5f, 1));  // the largest axis sets a sphere's radius
    RunFor(1.0);
    EXPECT_NEAR(Y(ball), 0.5f, 0.02f);

    // A collider under a scaled parent, with its centre offset, scales with it.
    GameObject* parent = Create("Parent");
    parent->transform()->setPosition(Vector3(10, 5, 10));
    parent->transform()->setLocalScale(Vector3(3));
    GameObject* child = Create("Child", parent->transform());
    auto* box = child->AddComponent<BoxCollider>();
    box->setSize(Vector3(1));
    box->setCenter(Vector3(1, 0, 0));
    ColliderBounds b = box->bounds();
    // The parent's scale applies to the centre offset and the size: 10 + 3 * 1 = 13, with half
    // extents 3 * 0.5 = 1.5.
    EXPECT_NEAR(b.center.x, 13, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f);
    // The box reaches x = 14.5 at scale 3, so 14.4 is just inside. At scale 1 it ends at 11.5, and
    // the same probe must miss.
    EXPECT_EQ(Physics::OverlapSphere(Vector3(14.4f, 5, 10), 0.01f).size(), 1u);
    parent->transform()->setLocalScale(Vector3(1));
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(14.4f, 5, 10), 0.01f).empty());
    EXPECT_NEAR(box->bounds().center.x, 11, 1e-4f);
}

TEST_F(BodyTest, CollidersOfChildObjectsMoveWithTheBody) {
    Box("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    // A body whose only solid collider sits on a child, offset sideways and below.
    GameObject* cart = Create("Cart");
    cart->transform()->setPosition(Vector3(0, 3, 0));
    Rigidbody* rb = cart->AddComponent<Rigidbody>();
    GameObject* wheel = Create("Wheel", cart->transform());
    wheel->transform()->setLocalPosition(Vector3(2, -1, 0));
    wheel->AddComponent<SphereCollider>()->setRadius(0.5f);
    RunFor(2.0);
    // The wheel has no Rigidbody, so its collider belongs to the one on its parent.
    EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_NEAR(wheel->transform()->position().y, 0.5f, 0.03f) << "rests on the child's collider";
    // The centre of mass comes from the collider, not from the cart's origin 2 m to the side. Were
    // it at the origin, the cart would tip instead of resting on the wheel.
    EXPECT_NEAR(rb->worldCenterOfMass().x, wheel->transform()->position().x, 1e-3f);

    // Without the body the child's collider stays where it is, static.
    Destroy(rb);
    // Gives the removal of the body time to take effect before the resting position is recorded.
    RunFrames(2);
    Vector3 at = wheel->transform()->position();
    RunFor(0.5);
    EXPECT_EQ(wheel->transform()->position(), at);
    EXPECT_EQ(wheel->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics::OverlapSphere(at, 0.1f).size(), 1u);
}

TEST_F(BodyTest, ReparentingAnAncestorHandsCollidersToTheNewBody) {
    GameObject* carrier = Ball("Carrier", Vector3(0, 5, 0), 0.5f, Body::Kinematic);
    GameObject* group = Create("Group");  // no physics of its own
    GameObject* crate = Create("Crate", group->transform());
    crate->AddComponent<BoxCollider>();
    RunFrames(2);
    // Confirms the crate starts without a body, so the later attachment can only come from the new
    // parent.
    ASSERT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // Only the group is moved; the crate's own parent does not change. The collider has to notice
    // a change higher up in its hierarchy.
    group->transform()->SetParent(carrier->transform(), false);
    RunFrames(2);
    EXPECT_EQ(crate->GetComponent<Collider>()->attachedRigidbody(), RB(carrier));
    RB(carrier)->setIsKinematic(false);
    RunFor(0.5);
    EXPECT_LT(crate->transform()->position().y, 4.5f) << "the crate falls with its new body";
    auto found = Physics::OverlapSphere(crate->transform()->position(), 0.1f);
    // The carrier's own sphere may overlap the probe too, so the crate is looked up in the result
    // instead of counting hits.
    EXPECT_NE(std::find(found.begin(), found.end(), crate->GetComponent<Collider>()), found.end());
}

TEST_F(BodyTest, MovePositionCarriesAKinematicBodysVelocityIntoContacts) {
    // A kinematic paddle driven by MovePosition every step pushes a ball it meets.
    class Driver : public Component {
        ENGINE_COMPONENT(Driver)
    public:
        void FixedUpdate() override {
            Rigidbody* rb = GetComponent<Rigidbody>();
            // Asking for a target 3 * dt ahead in every fixed step amounts to a steady 3 m/s,
            // which the body must report as its velocity.
            rb->MovePosition(rb->position() + Vector3(3 * Time::deltaTime(), 0, 0));
        }
    };
    GameObject* paddle = Box("Paddle", Vector3(-3, 0, 0), Vector3(1, 2, 2), Body::Kinematic);
    paddle->AddComponent<Driver>();
    GameObject* ball = Ball("Ball", Vector3(0, 0, 0), 0.5f);
    RB(ball)->setUseGravity(false);
    RunFor(0.5);
    // The tolerance allows for about one step of travel, 3 * 0.02 = 0.06 m.
    EXPECT_NEAR(paddle->transform()->position().x, -3 + 3 * 0.5f, 0.07f) << "the pose is written back";
    EXPECT_NEAR(RB(paddle)->velocity().x, 3, 1e-3f);
    EXPECT_FLOAT_EQ(Y(ball), 0);
    // The paddle's front is now near x = -1 and the ball's near side at -0.5, so contact happens
    // early in this second.
    RunFor(1.0);
    EXPECT_GT(RB(ball)->velocity().x, 2.5f) << "pushed along";
    // Staying in contact while being pushed must not log further hits.
    EXPECT_EQ(Log(ball)->Count("hit:Paddle"), 1);
}

TEST_F(BodyTest, MeshCollidersRejectBrokenTriangleLists) {
    GameObject* go = Create("Mesh");
    auto* mc = go->AddComponent<MeshCollider>();
    std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // Two indices do not make a whole triangle.
    EXPECT_THROW(mc->SetMesh(v, std::vector<int>{0, 1}), std::invalid_argument);
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand. FAIL is reached
    // only if SetMesh accepts the list.
    try {
        // With three vertices the valid indices are 0 to 2, so the 3 at position 2 is the first
        // one out of range.
        mc->SetMesh(v, std::vector<int>{0, 1, 3});
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("triangle index [2] = 3 is outside the 3 vertices"), std::string::npos) << e.what();
    }
    // The same collider must still accept a good list after two rejected ones.
    mc->SetMesh(v, std::vector<int>{0, 1, 2});
    EXPECT_EQ(Physics::OverlapSphere(Vector3(0.2f, 0, 0.2f), 0.1f).size(), 1u);
    mc->Clear();
    EXPECT_TRUE(Physics::OverlapSphere(Vector3(0.2f, 0, 0.2f), 0.1f).empty());
}

}  // namespace
