// The layer collision matrix and run-time layer changes.
#include "PhysicsFixture.h"

#include "engine/core/LayerMask.h"

using namespace engine;
using namespace testing_support;

namespace {

class LayerTest : public PhysicsTest {
protected:
    // Unnamed layers, so the project's matrix does not matter here.
    static constexpr int kGround = 20, kItem = 21, kFalling = 22;
    void SetUp() override {
        PhysicsTest::SetUp();
        physics().IgnoreLayerCollision(kGround, kFalling, true);
    }
};

TEST_F(LayerTest, AnIgnoredPairNeitherCollidesNorTriggers) {
    struct Case {
        int layer;
        bool trigger;  // the ground is a trigger volume instead of solid
        bool meets;
    } cases[] = {{kItem, false, true}, {kFalling, false, false}, {kItem, true, true}, {kFalling, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("layer " + std::to_string(c.layer) + (c.trigger ? " trigger" : " solid"));
        GameObject* ground = Box("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Body::None, c.trigger, kGround);
        GameObject* ball = Ball("Ball", Vector3(0, 0.5f, 0), 0.5f, Body::Dynamic, false, c.layer);
        RunFor(1.0);
        bool resting = Y(ball) > 0.4f;
        EXPECT_EQ(resting, c.meets && !c.trigger);
        EXPECT_EQ(!Log(ground)->events.empty(), c.meets);
        world->DestroyImmediate(ground);
        world->DestroyImmediate(ball);
    }
    EXPECT_TRUE(physics().GetIgnoreLayerCollision(kFalling, kGround));
    EXPECT_FALSE(physics().GetIgnoreLayerCollision(kItem, kGround));
}

TEST_F(LayerTest, ALayerChangeTakesEffectByTheNextStep) {
    GameObject* ground = Box("Ground", Vector3(0, -0.5f, 0), Vector3(20, 1, 20), Body::None, false, kGround);
    GameObject* zone = Box("Zone", Vector3(0, 0.5f, 0), Vector3(4, 1, 4), Body::None, true, kGround);
    GameObject* ball = Ball("Ball", Vector3(0, 0.5f, 0), 0.5f, Body::Dynamic, false, kItem);
    RunFor(3.0);
    ASSERT_NEAR(Y(ball), 0.5f, 0.02f);
    ASSERT_TRUE(RB(ball)->IsSleeping());
    ASSERT_EQ(Log(zone)->events, std::vector<std::string>{"enter:Ball"});

    // Moved to a layer the ground ignores: it falls through, and leaves the zone once.
    ball->setLayer(kFalling);
    RunFor(1.0);
    EXPECT_LT(Y(ball), -1.0f);
    EXPECT_EQ(Log(zone)->events, (std::vector<std::string>{"enter:Ball", "exit:Ball"}));
    EXPECT_EQ(Log(ground)->Count("hit:Ball"), 1);

    // And the ground itself moved to a layer that meets nothing in the way: a static change.
    GameObject* second = Ball("Second", Vector3(3, 0.5f, 0), 0.5f, Body::Dynamic, false, kItem);
    RunFor(3.0);
    ASSERT_NEAR(Y(second), 0.5f, 0.02f);
    physics().IgnoreLayerCollision(kGround, kItem, true);
    RunFor(1.0);
    EXPECT_LT(Y(second), -1.0f);

    // A static collider's own layer change, with no move: the ball asleep on it falls.
    GameObject* shelf = Box("Shelf", Vector3(30, -0.5f, 0), Vector3(4, 1, 4), Body::None, false, kItem);
    GameObject* third = Ball("Third", Vector3(30, 0.5f, 0), 0.5f, Body::Dynamic, false, kFalling);
    RunFor(3.0);
    ASSERT_NEAR(Y(third), 0.5f, 0.02f);
    ASSERT_TRUE(RB(third)->IsSleeping());
    shelf->setLayer(kGround);
    RunFor(1.0);
    EXPECT_LT(Y(third), -1.0f);
}

TEST_F(LayerTest, TheProjectSettingsNameTheGameLayersAndKeepDeadBodiesOnTheGround) {
    physics();
    struct Named {
        const char* name;
        int layer;
    } names[] = {{"Ground", 6},  {"Army", 8},  {"Enemy", 9}, {"CollisionWithArmy", 10}, {"ArmyFalling", 13},
                 {"CollisionWithEnemy", 15}, {"Fragment", 19}, {"HoleGround", 7}};
    for (auto& n : names) EXPECT_EQ(LayerMask::NameToLayer(n.name), n.layer) << n.name;
    auto meets = [&](const char* a, const char* b) {
        return !physics().GetIgnoreLayerCollision(LayerMask::NameToLayer(a), LayerMask::NameToLayer(b));
    };
    // Dead bodies meet the ground only.
    for (int l = 6; l <= 19; ++l) {
        if (LayerMask::LayerToName(l).empty()) continue;
        EXPECT_EQ(!physics().GetIgnoreLayerCollision(19, l), l == 6) << LayerMask::LayerToName(l);
    }
    EXPECT_TRUE(meets("CollisionWithArmy", "Army"));
    EXPECT_FALSE(meets("CollisionWithArmy", "Enemy"));
    EXPECT_TRUE(meets("CollisionWithEnemy", "Enemy"));
    EXPECT_FALSE(meets("CollisionWithEnemy", "Army"));
    // Items near the hole fall past the map's ground onto the hole's ground only.
    EXPECT_FALSE(meets("ArmyFalling", "Ground"));
    EXPECT_TRUE(meets("ArmyFalling", "HoleGround"));
    EXPECT_TRUE(meets("Army", "Ground"));
    EXPECT_FALSE(meets("Army", "HoleGround"));
}

}  // namespace
