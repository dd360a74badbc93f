// The hole's ground: a mesh with a polygonal opening that items fall through when they fit.
#include "PhysicsFixture.h"

#include <algorithm>

#include "engine/core/LayerMask.h"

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
            EXPECT_LT(std::hypot(p.x, p.z), 0.01f) << "radius " << c.radius;
            // Held by all ten sides at once, it comes to rest rather than rocking between them.
            EXPECT_LT(glm::length(RB(ball)->velocity()), 0.01f) << "radius " << c.radius;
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

// Small flat boxes (the coin stacks) resting on the hole's ground under the round's gravity of
// 100, around an opening that stays put or is rebuilt every step as it moves. None is ever
// under the opening, so every one must stay up: boxes used to tip on a single contact point
// and sink through the mesh. Every other box starts as a trigger, which is built without
// faces, and becomes solid after the first step.
TEST_F(HoleGroundTest, FlatBoxesRestOnTheMeshUnderTheRoundsGravity) {
    physics();
    Physics::setGravity(Vector3(0, -100, 0));
    for (float speed : {0.0f, 3.0f}) {
        MeshCollider* ground = HoleGround(Vector3(0), 1.0f);
        auto* mover = ground->gameObject()->AddComponent<MovingOpening>();
        std::vector<GameObject*> boxes;
        for (int i = 0; i < 24; ++i) {
            const float x = -9 + 1.6f * static_cast<float>(i % 12), z = i < 12 ? 2.5f : -3.5f;
            GameObject* b = Box("Stack", Vector3(x, 0.2f, z), Vector3(0.66f, 0.4f, 0.36f), Body::Dynamic);
            b->transform()->setRotation(EulerToQuaternion(Vector3(0, 23.0f * static_cast<float>(i), 0)));
            RB(b)->setMass(0.8f);
            if (i % 2) b->GetComponent<BoxCollider>()->setIsTrigger(true);
            boxes.push_back(b);
        }
        RunFrames(1);
        for (GameObject* b : boxes) b->GetComponent<BoxCollider>()->setIsTrigger(false);
        // Back and forth along x, 2.5 or more from every box's centre.
        for (int leg = 0; leg < 4; ++leg) {
            mover->velocity = Vector3(leg % 2 ? -speed : speed, 0, 0);
            RunFor(2.0);
        }
        for (GameObject* b : boxes) {
            EXPECT_NEAR(Y(b), 0.2f, 0.05f) << "speed " << speed << ", box at x " << b->transform()->position().x;
            world->DestroyImmediate(b);
        }
        world->DestroyImmediate(ground->gameObject());
    }
}

// The hole round's physics in miniature, on the project's layers: a switch volume makes
// standing items fall-able, a pull draws them in, a collector below the opening counts them.
class RoundHole : public Component {
    ENGINE_COMPONENT(RoundHole)
public:
    float radius = 1;    // the opening's corners
    float speed = 2;     // m/s along +x
    float stopAt = 14;   // x
    std::vector<std::string> collected;
    void FixedUpdate() override {
        Vector3 p = transform()->position();
        if (p.x < stopAt) transform()->setPosition(p + Vector3(speed * Time::deltaTime(), 0, 0));
        p = transform()->position();
        BuildGroundWithOpening(mesh_, p, radius);
        ground->SetMesh(mesh_.vertices, mesh_.triangles);
        // The pull: toward a point 3 below the hole, flat outside the opening, proportional inside.
        int n = Physics::OverlapSphereNonAlloc(p, radius, buffer_, LayerMask::GetMask({"Army", "ArmyFalling"}));
        Vector3 centre = p - Vector3(0, 3, 0);
        for (int i = 0; i < n; ++i) {
            Rigidbody* rb = buffer_[i]->attachedRigidbody();
            if (!rb) continue;
            rb->setIsKinematic(false);
            Vector3 d = centre - rb->position();
            if (glm::dot(d, d) > radius * radius) {
                Vector3 flat = glm::normalize(d) * 0.1f;
                rb->AddForce(Vector3(flat.x, 0, flat.z), ForceMode::VelocityChange);
            } else {
                Vector3 v = rb->velocity();
                rb->setVelocity(Vector3(v.x / 3, v.y, v.z / 3));
                rb->AddForce(d * 0.1f, ForceMode::VelocityChange);
            }
        }
    }
    MeshCollider* ground = nullptr;

private:
    GroundMesh mesh_;
    Collider* buffer_[100];
};

class LayerSwitch : public Component {
    ENGINE_COMPONENT(LayerSwitch)
public:
    void OnTriggerEnter(Collider* other) override {
        if (other->gameObject()->layer() != LayerMask::NameToLayer("Army")) return;
        other->gameObject()->setLayer(LayerMask::NameToLayer("ArmyFalling"));
        if (Rigidbody* rb = other->attachedRigidbody()) rb->setIsKinematic(false);
    }
    void OnTriggerExit(Collider* other) override {
        if (other->transform()->position().y > 0) other->gameObject()->setLayer(LayerMask::NameToLayer("Army"));
    }
};

class Collector : public Component {
    ENGINE_COMPONENT(Collector)
public:
    RoundHole* hole = nullptr;
    void OnTriggerEnter(Collider* other) override {
        hole->collected.push_back(other->gameObject()->name);
        other->setEnabled(false);  // swallowed once
    }
};

TEST_F(HoleGroundTest, AHoleRoundSwallowsTheItemsThatFitAndLeavesTheWideOne) {
    physics();
    Physics::setGravity(Vector3(0, -100, 0));
    const int ground = LayerMask::NameToLayer("Ground"), holeGround = LayerMask::NameToLayer("HoleGround"),
              army = LayerMask::NameToLayer("Army"), trigger = LayerMask::NameToLayer("HoleTrigger");
    Box("Map", Vector3(0, -0.5f, 0), Vector3(60, 1, 60), Body::None, false, ground);
    GameObject* hole = Create("Hole");
    auto* round = hole->AddComponent<RoundHole>();
    round->ground = HoleGround(Vector3(0), 1.0f, holeGround);
    GameObject* sw = Create("Switch", hole->transform());
    sw->setLayer(trigger);
    auto* swBox = sw->AddComponent<BoxCollider>();
    swBox->setSize(Vector3(3, 2, 3));
    swBox->setIsTrigger(true);
    sw->AddComponent<LayerSwitch>();
    GameObject* col = Create("Collector", hole->transform());
    col->setLayer(trigger);
    col->transform()->setLocalPosition(Vector3(0, -3, 0));
    auto* colBox = col->AddComponent<BoxCollider>();
    colBox->setSize(Vector3(2, 2, 2));
    colBox->setIsTrigger(true);
    col->AddComponent<Collector>()->hole = round;

    std::vector<std::string> soldiers;
    for (int i = 0; i < 4; ++i) {
        GameObject* s = Create("Soldier" + std::to_string(i));
        s->setLayer(army);
        s->transform()->setPosition(Vector3(3 + 1.5f * i, 0.8f, i % 2 ? 0.4f : -0.4f));
        s->AddComponent<Rigidbody>()->setIsKinematic(true);
        auto* c = s->AddComponent<CapsuleCollider>();
        c->setRadius(0.3f);
        c->setHeight(1.6f);
        soldiers.push_back(s->name);
    }
    GameObject* crate = Box("Crate", Vector3(11.5f, 0.25f, 0), Vector3(2.6f, 0.5f, 2.6f), Body::Kinematic, false, army);

    RunFor(8.0);
    std::vector<std::string> got = round->collected;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, soldiers) << "each soldier swallowed exactly once";
    EXPECT_GT(Y(crate), 0.0f) << "wider than the opening: stays on the ground";
    EXPECT_FALSE(RB(crate)->isKinematic()) << "it was pulled";
}

}  // namespace
