#include <cmath>
#include <functional>
#include <vector>

#include "NavFixture.h"

using namespace engine;
using nav_testing::Box;
using nav_testing::NavTest;

namespace {

constexpr float kArriveTol = 0.06f;

bool AtRest(NavMeshAgent* a) {
    return glm::length(a->velocity()) < 1e-3f;
}

}  // namespace

// ---------------------------------------------------------------------------- arrival
class NavArrivalTest : public NavTest, public ::testing::WithParamInterface<float> {};

TEST_P(NavArrivalTest, GoesAroundAWallAndStopsAtItsStoppingDistance) {
    const float stop = GetParam();
    Arena();
    const Box wall = Obstacle("Wall", {0, 0, 0}, {1, 0, 10});
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {-6, 0, 0});
    a->stoppingDistance = stop;
    const Vector3 dest(6, 0, 0);
    ASSERT_TRUE(a->SetDestination(dest));
    EXPECT_FALSE(a->pathPending());
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(a->remainingDistance(), 15.0f);  // around a 10 m wall, not 12 m straight through

    bool entered = false;
    float widest = 0, fastest = 0;
    const bool arrived = Track([&] { return AtRest(a) && FlatDistance(Pos(a), dest) <= stop + kArriveTol; },
                               [&] {
                                   entered |= wall.ContainsXZ(Pos(a));
                                   widest = std::max(widest, std::abs(Pos(a).z));
                                   fastest = std::max(fastest, glm::length(a->velocity()));
                               },
                               15.0);
    ASSERT_TRUE(arrived) << "ended at " << Pos(a).x << ", " << Pos(a).z;
    EXPECT_FALSE(entered);
    EXPECT_GT(widest, 5.0f);
    EXPECT_NEAR(fastest, a->speed, 0.1f);
    // It stops at the range, not at the point.
    EXPECT_GT(FlatDistance(Pos(a), dest), stop - 0.15f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_LE(a->remainingDistance(), stop + kArriveTol);

    const Vector3 held = Pos(a);
    RunFor(0.5);
    EXPECT_LT(glm::length(Pos(a) - held), 1e-4f);
    EXPECT_TRUE(AtRest(a));
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, NavArrivalTest, ::testing::Values(0.0f, 2.5f));

// A chase: the destination is set again every frame as the target walks off; the chaser
// still stops at its range instead of creeping in.
TEST_F(NavTest, ChaserSettingItsDestinationEveryFrameHoldsItsRange) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* chaser = Agent("Chaser", {-6, 0, 0});
    chaser->stoppingDistance = 2.0f;
    chaser->speed = 5.0f;
    Vector3 target(0, 0, -3);
    bool inside = false;
    Track([] { return false; },
          [&] {
              target.z = std::min(target.z + 1.0f / 60, 3.0f);  // walks 1 m/s, then stands
              ASSERT_TRUE(chaser->SetDestination(target));
              inside |= FlatDistance(Pos(chaser), target) < 2.0f - 0.15f;
          },
          8.0);
    EXPECT_FALSE(inside);
    EXPECT_NEAR(FlatDistance(Pos(chaser), target), 2.0f, 0.15f);
    EXPECT_TRUE(AtRest(chaser));
}

TEST_F(NavTest, UnreachableDestinationWalksToTheClosestReachablePoint) {
    Arena({6, 1, 6}, {-5, 0, 0});
    AddBox("OtherIsland", {5, -0.5f, 0}, {6, 1, 6}, true);
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    EXPECT_EQ(a->pathStatus(), NavMeshPathStatus::PathPartial);
    ASSERT_TRUE(Track([&] { return AtRest(a) && Pos(a).x > -3; }, [] {}, 5.0));
    // The near island ends at x = -2, less the surface's agent radius.
    EXPECT_NEAR(Pos(a).x, -2.0f - surface->agentRadius, 0.15f);
}

// ---------------------------------------------------------------------------- halting
struct HaltCase {
    const char* name;
    std::function<void(NavMeshAgent*)> halt, resume;
    bool keepsPath;
};

class NavHaltTest : public NavTest, public ::testing::WithParamInterface<HaltCase> {};

TEST_P(NavHaltTest, HaltsThenResumesOrStaysPut) {
    const HaltCase& c = GetParam();
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {-6, 0, 0});
    const Vector3 dest(6, 0, 0);
    ASSERT_TRUE(a->SetDestination(dest));
    RunFor(0.5);
    ASSERT_GT(glm::length(a->velocity()), 1.0f);
    c.halt(a);
    RunFor(1.0);
    EXPECT_TRUE(AtRest(a));
    const Vector3 halted = Pos(a);
    RunFor(0.5);
    EXPECT_LT(glm::length(Pos(a) - halted), 1e-4f);
    EXPECT_GT(FlatDistance(halted, dest), 5.0f);
    EXPECT_EQ(a->hasPath(), c.keepsPath);
    EXPECT_EQ(a->remainingDistance() > 5.0f, c.keepsPath);

    c.resume(a);
    RunFor(5.0);
    if (c.keepsPath)
        EXPECT_LE(FlatDistance(Pos(a), dest), kArriveTol);
    else
        EXPECT_LT(glm::length(Pos(a) - halted), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NavHaltTest,
                         ::testing::Values(HaltCase{"Stop", [](NavMeshAgent* a) { a->setIsStopped(true); },
                                                    [](NavMeshAgent* a) { a->setIsStopped(false); }, true},
                                           HaltCase{"ResetPath", [](NavMeshAgent* a) { a->ResetPath(); },
                                                    [](NavMeshAgent*) {}, false}),
                         [](const ::testing::TestParamInfo<HaltCase>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------------------- velocity
class NavVelocityTest : public NavTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NavVelocityTest, WrittenVelocityPushesTheAgent) {
    const bool walking = GetParam();
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Pushed", {-6, 0, 0});
    const Vector3 dest(6, 0, 0);
    if (walking) {
        ASSERT_TRUE(a->SetDestination(dest));
        RunFor(0.5);
    }
    RunFrames(1);
    // A knockback adds to the current velocity, frame after frame.
    const Vector3 push(0, 0, -6);
    const Vector3 before = Pos(a);
    a->setVelocity(a->velocity() + push);
    EXPECT_NEAR(a->velocity().z, -6.0f, 1e-4f);
    RunFrames(1);
    EXPECT_LT(Pos(a).z - before.z, -5.0f / 60);

    RunFor(1.5);
    EXPECT_LT(Pos(a).z, before.z - 0.5f);
    if (walking) {
        RunFor(5.0);
        EXPECT_LE(FlatDistance(Pos(a), dest), kArriveTol);
    } else {
        EXPECT_TRUE(AtRest(a));
    }
}

INSTANTIATE_TEST_SUITE_P(IdleOrWalking, NavVelocityTest, ::testing::Bool());

// ---------------------------------------------------------------------------- enabled
TEST_F(NavTest, DisabledAgentLeavesTheCrowdAndStaysPut) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {-6, 0, 0});
    NavMeshAgent* other = Agent("Other", {0, 0, 0.2f});  // stands in its way
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    RunFor(0.3);
    a->setEnabled(false);
    other->SetDestination({-6, 0, 0});
    const Vector3 held = Pos(a);
    RunFor(2.0);
    EXPECT_EQ(Pos(a), held);
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());
    EXPECT_FALSE(a->SetDestination({6, 0, 0}));
    EXPECT_EQ(Nav().agentsOnNavMesh(), 1);

    a->setEnabled(true);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_FALSE(a->hasPath());  // a re-enabled agent starts without a path
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    RunFor(5.0);
    EXPECT_LE(FlatDistance(Pos(a), {6, 0, 0}), kArriveTol);
}

// Agents walk on game time: a paused game holds them where they are.
TEST_F(NavTest, AgentsStandStillWhileTimeIsPaused) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {-6, 0, 0});
    ASSERT_TRUE(a->SetDestination({6, 0, 0}));
    RunFor(0.5);
    world->time().timeScale = 0;
    const Vector3 held = Pos(a);
    RunFor(1.0);
    EXPECT_EQ(Pos(a), held);
    // Twice as fast: half a second of real time walks a second at full speed.
    world->time().timeScale = 2;
    RunFor(0.5);
    EXPECT_NEAR(FlatDistance(Pos(a), held), a->speed, 0.1f);
}

// ---------------------------------------------------------------------------- transform
TEST_F(NavTest, TransformFollowsTheAgentUnlessTurnedOff) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* turner = Agent("Turner", {-6, 0, 0});  // faces +z
    NavMeshAgent* ghost = Agent("Ghost", {-6, 0, 4});
    ghost->updatePosition = false;
    ghost->updateRotation = false;
    ASSERT_TRUE(turner->SetDestination({6, 0, 0}));
    ASSERT_TRUE(ghost->SetDestination({6, 0, 4}));
    RunFrames(1);
    // Turns toward +x (yaw 90) at angularSpeed.
    EXPECT_NEAR(turner->transform()->eulerAngles().y, turner->angularSpeed / 60, 0.01f);
    RunFor(2.0);
    EXPECT_NEAR(turner->transform()->eulerAngles().y, 90.0f, 0.5f);

    EXPECT_EQ(Pos(ghost), Vector3(-6, 0, 4));
    EXPECT_EQ(ghost->transform()->eulerAngles(), Vector3(0, 0, 0));
    EXPECT_GT(ghost->nextPosition().x, 0.0f);
}

// ---------------------------------------------------------------------------- placement
TEST_F(NavTest, AgentsArePlacedOnTheNavMeshOrReportNotBeing) {
    Arena();
    NavMeshAgent* early = Agent("Early", {2, 0, 2});  // before any navmesh exists
    NavMeshAgent* high = Agent("High", {0, 10, 0});   // far above the floor
    EXPECT_FALSE(early->isOnNavMesh());
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_TRUE(early->isOnNavMesh());
    EXPECT_FALSE(high->isOnNavMesh());
    EXPECT_FALSE(high->SetDestination({0, 0, 0}));

    // Snapped to the floor at the next step.
    RunFrames(1);
    EXPECT_NEAR(Pos(early).y, 0.0f, 0.01f);
    EXPECT_NEAR(FlatDistance(Pos(early), {2, 0, 2}), 0.0f, 1e-3f);

    EXPECT_TRUE(high->Warp({3, 0.5f, -3}));
    EXPECT_TRUE(high->isOnNavMesh());
    EXPECT_NEAR(FlatDistance(Pos(high), {3, 0, -3}), 0.0f, 1e-3f);
    EXPECT_NEAR(Pos(high).y, 0.0f, 0.01f);
    EXPECT_FALSE(high->Warp({100, 0, 100}));
    EXPECT_NEAR(FlatDistance(Pos(high), {3, 0, -3}), 0.0f, 1e-3f);

    // Moving the transform of a walking agent moves the agent; it walks on from there.
    ASSERT_TRUE(early->SetDestination({-6, 0, 2}));
    RunFor(0.3);
    early->transform()->setPosition({2, 0, -6});
    RunFrames(1);
    EXPECT_LT(FlatDistance(Pos(early), {2, 0, -6}), 0.2f);
    RunFor(6.0);
    EXPECT_LE(FlatDistance(Pos(early), {-6, 0, 2}), kArriveTol);
}

// ---------------------------------------------------------------------------- priority
struct Crossing {
    std::vector<Vector3> a, b;  // trajectories
    float devA = 0, devB = 0;   // widest step off each one's straight line
    bool bothArrived = false;
};

class NavPriorityTest : public NavTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Two agents walk head-on down a 3 m wide corridor.
    Crossing Run(int prioA, int prioB) {
        Arena({24, 1, 3});
        EXPECT_TRUE(surface->BuildNavMesh());
        NavMeshAgent* a = Agent("A", {-8, 0, 0.05f});
        NavMeshAgent* b = Agent("B", {8, 0, -0.05f});
        a->avoidancePriority = prioA;
        b->avoidancePriority = prioB;
        EXPECT_TRUE(a->SetDestination({8, 0, 0.05f}));
        EXPECT_TRUE(b->SetDestination({-8, 0, -0.05f}));
        Crossing c;
        c.bothArrived = Track(
            [&] {
                return FlatDistance(Pos(a), {8, 0, 0.05f}) < 0.1f &&
                       FlatDistance(Pos(b), {-8, 0, -0.05f}) < 0.1f;
            },
            [&] {
                c.a.push_back(Pos(a));
                c.b.push_back(Pos(b));
                c.devA = std::max(c.devA, std::abs(Pos(a).z - 0.05f));
                c.devB = std::max(c.devB, std::abs(Pos(b).z + 0.05f));
            },
            12.0);
        return c;
    }
};

TEST_P(NavPriorityTest, TheMoreImportantAgentKeepsItsLine) {
    const auto [prioA, prioB] = GetParam();
    Crossing first = Run(prioA, prioB);
    ASSERT_TRUE(first.bothArrived);
    const float important = prioA < prioB ? first.devA : first.devB;
    const float yielding = prioA < prioB ? first.devB : first.devA;
    EXPECT_LT(important, 0.05f);
    EXPECT_GT(yielding, 0.6f);  // stepped aside by most of the two radii

    // Deterministic: the same scene in a fresh world moves the same way.
    world = std::make_unique<World>();
    Crossing second = Run(prioA, prioB);
    EXPECT_EQ(first.a, second.a);
    EXPECT_EQ(first.b, second.b);
}

INSTANTIATE_TEST_SUITE_P(Pairs, NavPriorityTest,
                         ::testing::Values(std::make_pair(10, 90), std::make_pair(90, 10),
                                           std::make_pair(1, 2)));

TEST_F(NavTest, EqualPrioritiesShareTheWay) {
    Arena({24, 1, 3});
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("A", {-8, 0, 0.05f});
    NavMeshAgent* b = Agent("B", {8, 0, -0.05f});
    ASSERT_TRUE(a->SetDestination({8, 0, 0.05f}));
    ASSERT_TRUE(b->SetDestination({-8, 0, -0.05f}));
    float devA = 0, devB = 0, closest = 100;
    ASSERT_TRUE(Track(
        [&] {
            return FlatDistance(Pos(a), {8, 0, 0.05f}) < 0.1f && FlatDistance(Pos(b), {-8, 0, -0.05f}) < 0.1f;
        },
        [&] {
            devA = std::max(devA, std::abs(Pos(a).z - 0.05f));
            devB = std::max(devB, std::abs(Pos(b).z + 0.05f));
            closest = std::min(closest, FlatDistance(Pos(a), Pos(b)));
        },
        12.0));
    EXPECT_GT(devA, 0.2f);
    EXPECT_GT(devB, 0.2f);
    EXPECT_GT(closest, 0.8f);  // two 0.5 m radii barely touch
}

// ---------------------------------------------------------------------------- crowds
// Agents packed far closer than their radii allow push apart; each must see the agents it
// overlaps however many others stand around it.
TEST_F(NavTest, PackedClumpPushesApartEveryOverlap) {
    Arena({60, 1, 60});
    ASSERT_TRUE(surface->BuildNavMesh());
    std::vector<NavMeshAgent*> agents;
    constexpr int kSide = 14;
    for (int x = 0; x < kSide; ++x)
        for (int z = 0; z < kSide; ++z) agents.push_back(Agent("A", {(x - kSide / 2) * 0.4f, 0, (z - kSide / 2) * 0.4f}));
    RunFrames(240);
    float worst = 100;
    for (size_t i = 0; i < agents.size(); ++i)
        for (size_t j = i + 1; j < agents.size(); ++j)
            worst = std::min(worst, FlatDistance(Pos(agents[i]), Pos(agents[j])));
    EXPECT_GT(worst, 0.8f);  // two 0.5 m radii
}

// Standing agents keep their neighbours between queries; one that left the crowd must not
// push from where it stood. It leaves after one or two steps, so it leaves both right after a
// query and between two.
TEST_F(NavTest, StandingAgentIsNotPushedByANeighbourThatLeft) {
    for (int before = 1; before <= 2; ++before) {
        world = std::make_unique<World>();
        Arena();
        ASSERT_TRUE(surface->BuildNavMesh());
        NavMeshAgent* a = Agent("A", {0, 0, 0});
        NavMeshAgent* b = Agent("B", {0.2f, 0, 0});  // overlapping: 0.5 m radii
        a->avoidancePriority = 90;                    // only A gives way, so contact lasts
        b->avoidancePriority = 10;
        RunFrames(before);
        ASSERT_LT(FlatDistance(Pos(a), Pos(b)), 1.0f);  // still in contact, so still neighbours
        b->setEnabled(false);
        const Vector3 held = Pos(a);
        for (int frame = 0; frame < 3; ++frame) {
            RunFrames(1);
            EXPECT_EQ(Pos(a), held) << "left after " << before << " steps, frame " << frame;
        }
    }
}
