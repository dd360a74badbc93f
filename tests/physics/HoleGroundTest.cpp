// The hole's ground: a mesh with a polygonal opening that items fall through when they fit.
#include "PhysicsFixture.h"

using namespace engine;
using namespace testing_support;

namespace {

class HoleGroundTest : public PhysicsTest {};

// Rebuilds the ground around a moving centre every physics step, as the hole does.
class MovingOpening : public Component {
    ENGINE_COMPONENT(MovingOpening)
public:
    Vector3 center{0, 0, 0};
    Vector3 velocity{0, 0, 0};  // m/s
    float radius = 1;
    int rebuilds = 0;
    void FixedUpdate() override {
        center += velocity * Time::deltaTime();
        BuildGroundWithOpening(mesh_, center, radius);
        GetComponent<MeshCollider>()->SetMesh(mesh_.vertices, mesh_.triangles);
        ++rebuilds;
    }

private:
    GroundMesh mesh_;
};

TEST_F(HoleGroundTest, BallsSmallerThanTheOpeningFallThroughAndLargerOnesRest) {
    // Opening of 10 corners at distance 1: its sides are 0.951 from the centre.
    struct Case {
        float radius;
        bool falls;
    } cases[] = {{0.3f, true}, {0.9f, true}, {1.1f, false}, {2.0f, false}};
    for (const Case& c : cases) {
        MeshCollider* ground = HoleGround(Vector3(0), 1.0f);
        GameObject* ball = Ball("Ball", Vector3(0, c.radius + 0.5f, 0), c.radius);
        RunFor(2.0);
        if (c.falls) {
            EXPECT_LT(Y(ball), -3.0f) << "radius " << c.radius << " should have fallen through";
        } else {
            // Cradled by the opening's sides: centre at sqrt(r² - inradius²) above the ground.
            const float inradius = std::cos(Mathf::PI / 10);
            Vector3 p = ball->transform()->position();
            EXPECT_NEAR(p.y, std::sqrt(c.radius * c.radius - inradius * inradius), 0.05f) << "radius " << c.radius;
            EXPECT_LT(std::hypot(p.x, p.z), 0.1f) << "radius " << c.radius;
        }
        world->DestroyImmediate(ball);
        world->DestroyImmediate(ground->gameObject());
    }
}

TEST_F(HoleGroundTest, ARestingBallFallsWhenTheOpeningRebuiltEveryStepReachesIt) {
    MeshCollider* ground = HoleGround(Vector3(0), 1.0f);
    auto* mover = ground->gameObject()->AddComponent<MovingOpening>();
    GameObject* ball = Ball("Ball", Vector3(4, 0.4f, 0), 0.4f);
    GameObject* big = Ball("Big", Vector3(-4, 1.5f, 0), 1.5f);
    RunFor(3.0);
    // Settled and asleep on an unchanged mesh (the same mesh set again costs nothing).
    ASSERT_NEAR(Y(ball), 0.4f, 0.03f);
    ASSERT_TRUE(RB(ball)->IsSleeping());
    ASSERT_GT(mover->rebuilds, 100);

    mover->velocity = Vector3(2, 0, 0);
    ASSERT_TRUE(RunUntil([&] { return Y(ball) < -2.0f; }, 240)) << "ball stayed at y=" << Y(ball);
    EXPECT_NEAR(Y(big), 1.5f, 0.05f) << "the ball away from the opening stays on the ground";

    // The opening passes under the big ball: it is wider than the opening and stays up.
    mover->velocity = Vector3(-3, 0, 0);
    RunFor(4.0);
    EXPECT_LT(mover->center.x, -6.0f);
    EXPECT_GT(Y(big), 0.5f);
}

TEST_F(HoleGroundTest, TheSameBallFallsOnceTheOpeningGrows) {
    MeshCollider* ground = HoleGround(Vector3(0), 1.0f);
    auto* mover = ground->gameObject()->AddComponent<MovingOpening>();
    GameObject* ball = Ball("Ball", Vector3(0, 1.6f, 0), 1.3f);
    RunFor(2.0);
    ASSERT_GT(Y(ball), 0.3f);
    mover->radius = 1.6f;
    ASSERT_TRUE(RunUntil([&] { return Y(ball) < -2.0f; }, 240));
}

}  // namespace
