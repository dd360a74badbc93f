/*
 * Checks how a surface turns boxes into a navmesh, and how path queries and agents react when that
 * mesh is built, replaced, disabled or removed. Where a mesh is needed, Arena comes first because
 * it creates the surface and the parent that later boxes attach to; BuildNavMesh then makes the
 * result visible through Nav(). Two parameterised suites run one scene against many probe points
 * and one build against several bad settings. The last test builds nothing and only loads
 * component fields from JSON.
 */
#include <string>
#include <vector>

#include "NavFixture.h"
#include "engine/content/Reflection.h"

using namespace engine;
using nav_testing::Box;
using nav_testing::NavTest;

namespace {

// Whether a polyline passes over the box (sampled every 5 cm).
bool Crosses(const std::vector<Vector3>& corners, const Box& box) {
    // Fewer than two corners make no segment, so an empty path never crosses.
    for (size_t i = 1; i < corners.size(); ++i) {
        const float len = glm::length(corners[i] - corners[i - 1]);
        // Dividing t by len turns metres into a fraction of the segment, so the spacing stays 5 cm
        // whatever its length. The far corner may be skipped here, but the next segment starts on
        // it.
        for (float t = 0; t <= len; t += 0.05f)
            if (box.ContainsXZ(corners[i - 1] + (corners[i] - corners[i - 1]) * (t / len))) return true;
    }
    return false;
}

}  // namespace

TEST_F(NavTest, RebuildReplacesTheMeshUnderWalkingAgents) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    std::vector<Vector3> path;
    ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_EQ(path.size(), 2u);  // open floor: straight across
    const int openPolys = surface->polygonCount();

    // The agent gets its destination before the wall exists and runs briefly, so the rebuild below
    // happens with a path in use.
    NavMeshAgent* a = Agent("Walker", {-8, 0, 0});
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));
    RunFor(0.3);

    // The wall covers x -0.5 to 0.5 and z -6 to 6 on a floor that reaches z = 10 either way, which
    // leaves 4 m at both ends for a detour. Obstacle ignores the footprint's y.
    const Box wall = Obstacle("Wall", {0, 0, 0}, {1, 0, 12});
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_NE(surface->polygonCount(), openPolys);
    ASSERT_TRUE(Nav().CalculatePath({-8, 0, 0}, {8, 0, 0}, path));
    EXPECT_GT(path.size(), 2u);
    EXPECT_FALSE(Crosses(path, wall));
    // The nearest wall face is 0.5 m from the origin and the cleared agent radius lies beyond it,
    // so a 0.5 m search finds no mesh.
    EXPECT_FALSE(Nav().SamplePosition({0, 0, 0}, 0.5f, nullptr));

    // The walker was moved onto the new mesh with its destination kept.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->hasPath());
    bool entered = false;
    // Track calls the second lambda before testing the first, so the arrival frame is checked
    // against the wall too. The limit of 15 s is 900 frames.
    ASSERT_TRUE(Track(
        [&] {
            return FlatDistance(Pos(a), {8, 0, 0}) < 0.1f;
        },
        [&] { entered |= wall.ContainsXZ(Pos(a)); }, 15.0));
    EXPECT_FALSE(entered);
}

TEST_F(NavTest, SurfaceDataFollowsTheSurfaceLifetime) {
    Arena();
    ASSERT_TRUE(surface->BuildNavMesh());
    NavMeshAgent* a = Agent("Walker", {0, 0, 0});
    ASSERT_TRUE(a->isOnNavMesh());

    // Disabling withdraws the mesh from the world but not from the surface, so enabling it again
    // needs no BuildNavMesh and puts the agent back.
    surface->setEnabled(false);
    EXPECT_TRUE(surface->hasData());  // kept for when it comes back
    EXPECT_FALSE(Nav().hasNavMesh());
    EXPECT_FALSE(a->isOnNavMesh());
    RunFrames(3);  // agents off the mesh are left alone
    surface->setEnabled(true);
    EXPECT_TRUE(Nav().hasNavMesh());
    EXPECT_TRUE(a->isOnNavMesh());

    // A rebuild that finds nothing walkable still removes the old mesh.
    arena->transform()->GetChild(0)->gameObject()->SetActive(false);
    // Child 0 is the floor, the first and only box Arena adds, so switching it off leaves the
    // build without input. That is logged as a warning, while bad settings are logged as errors.
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "NavMeshSurface on \"Arena\": navmesh not built: no walkable geometry"));
    EXPECT_FALSE(surface->hasData());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({1, 0, 1}));

    arena->transform()->GetChild(0)->gameObject()->SetActive(true);
    ASSERT_TRUE(surface->BuildNavMesh());
    // The build itself picks up the stranded agent; nothing is called on the agent.
    EXPECT_TRUE(a->isOnNavMesh());
    surface->RemoveData();
    EXPECT_FALSE(surface->hasData());
    EXPECT_FALSE(Nav().hasNavMesh());
    Destroy(arena);  // freeing a surface without data is fine
    RunFrames(1);
}

TEST_F(NavTest, TwoSurfacesAreSeparateAndRebuildAlone) {
    Arena({10, 1, 10}, {-10, 0, 0});
    // The second Arena call overwrites the fixture's surface and arena pointers, so the first
    // surface has to be saved before it.
    NavMeshSurface* left = surface;
    ASSERT_TRUE(left->BuildNavMesh());
    GameObject* leftArena = arena;
    Arena({10, 1, 10}, {10, 0, 0});
    NavMeshSurface* right = surface;
    ASSERT_TRUE(right->BuildNavMesh());
    EXPECT_TRUE(Nav().SamplePosition({-10, 0, 0}, 0.2f, nullptr));
    EXPECT_TRUE(Nav().SamplePosition({10, 0, 0}, 0.2f, nullptr));
    bool partial = false;
    std::vector<Vector3> path;
    // The floors span x -15 to -5 and 5 to 15, with a 10 m gap. The call still succeeds with a
    // path that stops short, and only the partial flag tells the two outcomes apart.
    ASSERT_TRUE(Nav().CalculatePath({-10, 0, 0}, {10, 0, 0}, path, &partial));
    EXPECT_TRUE(partial);

    // Obstacle parents to the current arena, which is now the right one, so the left surface has
    // no part in this change.
    Obstacle("Pillar", {10, 0, 0}, {2, 0, 2});
    ASSERT_TRUE(right->BuildNavMesh());
    EXPECT_FALSE(Nav().SamplePosition({10, 0, 0}, 0.5f, nullptr));
    EXPECT_TRUE(Nav().SamplePosition({-10, 0, 0}, 0.2f, nullptr));
    EXPECT_TRUE(left->hasData());
    (void)leftArena;
}

// What the carving of obstacles leaves walkable.
struct ProbeCase {
    const char* name;
    Vector3 point;
    // How far from the point SamplePosition may look for mesh. It must stay small next to the
    // margin being tested, or a blocked point would find walkable floor nearby.
    float search;
    bool walkable;
};

class NavGeometryTest : public NavTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(NavGeometryTest, ObstaclesAndPlatformsShapeTheMesh) {
    const ProbeCase& c = GetParam();
    Arena();
    Obstacle("Crate", {-5, 0, 0}, {2, 0, 2});
    NavBoxSource* turned = AddBox("Turned", {0, 1, 0}, {2, 2, 2}, false);
    // The box centre is local to its object, so moving the object puts the box at (5, 1, 5) and
    // the rotation spins it about its own middle.
    turned->transform()->setLocalPosition({5, 0, 5});
    turned->transform()->setLocalEulerAngles({0, 45, 0});
    AddBox("Beam", {5, 0.75f, -5}, {2, 0.5f, 2}, false);  // too low to walk under
    // The underside is at y = 3, against 0.5 for the beam, so only this one leaves room for an
    // agent below.
    AddBox("Roof", {-5, 3.5f, -5}, {2, 1, 2}, false);     // high above the floor
    AddBox("Stage", {0, 0.5f, -7}, {4, 1, 4}, true);      // too tall to step onto
    ASSERT_TRUE(surface->BuildNavMesh());
    Vector3 hit;
    EXPECT_EQ(Nav().SamplePosition(c.point, c.search, &hit), c.walkable);
}

// BesideCrate is 0.7 m from the side, beyond the 0.4 radius. WithinRadiusOfCrate is 0.05 m away,
// so the mesh edge at -3.6 is 0.35 m off and out of its 0.1 search. The turned box has corners
// 1.41 m from its centre, reaching z = 6.41. BesideTurnedFace lies 1.70 m along the diagonal from
// a face at 1 m, so it is clear; without the turn, the corner at (6, 6) would be 0.28 m away and
// block it.
INSTANTIATE_TEST_SUITE_P(
    Probes, NavGeometryTest,
    ::testing::Values(ProbeCase{"InsideCrate", {-5, 0, 0}, 0.9f, false},
                      ProbeCase{"CrateTop", {-5, 2, 0}, 0.5f, false},
                      // The crate's side is at x = -4; the surface's agent radius (0.4) is kept clear.
                      ProbeCase{"BesideCrate", {-3.3f, 0, 0}, 0.1f, true},
                      ProbeCase{"WithinRadiusOfCrate", {-3.95f, 0, 0}, 0.1f, false},
                      // Turned 45 degrees: a corner points along +z, a face looks along the diagonal.
                      ProbeCase{"TurnedCrateCorner", {5, 0, 6.2f}, 0.1f, false},
                      ProbeCase{"BesideTurnedFace", {6.2f, 0, 6.2f}, 0.1f, true},
                      ProbeCase{"UnderLowBeam", {5, 0, -5}, 0.5f, false},
                      ProbeCase{"UnderHighRoof", {-5, 0, -5}, 0.1f, true},
                      ProbeCase{"StageTop", {0, 1, -7}, 0.1f, true},
                      ProbeCase{"OffTheFloor", {0, 0, 12}, 0.5f, false}),
    [](const ::testing::TestParamInfo<ProbeCase>& i) { return std::string(i.param.name); });

// Settings that cannot build say which one to fix.
struct BadSettings {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*apply)(NavMeshSurface*);
    const char* message;
};

class NavSettingsTest : public NavTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(NavSettingsTest, RefusesToBuildAndSaysWhy) {
    const BadSettings& c = GetParam();
    Arena();
    c.apply(surface);
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_FALSE(surface->hasData());
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             std::string("NavMeshSurface on \"Arena\": navmesh not built: ") + c.message))
        << c.message;
}

// Each case spoils one setting and leaves the others at their defaults, so the message can only
// come from that one. TinyCells is valid by itself but too fine for the floor: 20 m / 0.001 m
// gives 20000 cells a side.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSettingsTest,
    ::testing::Values(BadSettings{"ZeroCell", [](NavMeshSurface* s) { s->cellSize = 0; },
                                  "cellSize must be above 0 (got 0)"},
                      BadSettings{"VerticalSlope", [](NavMeshSurface* s) { s->maxSlope = 90; },
                                  "maxSlope must be in [0, 90) degrees (got 90)"},
                      BadSettings{"NoHeight", [](NavMeshSurface* s) { s->agentHeight = -1; },
                                  "agentHeight must be above 0 (got -1)"},
                      BadSettings{"TinyCells", [](NavMeshSurface* s) { s->cellSize = 0.001f; },
                                  "the walkable area is 20000x20000 cells; raise cellSize"}),
    [](const ::testing::TestParamInfo<BadSettings>& i) { return std::string(i.param.name); });

TEST_F(NavTest, ComponentsReadTheirSettingsFromContent) {
    GameObject* go = Create("FromJson");
    auto* agent = go->AddComponent<NavMeshAgent>();
    auto* s = go->AddComponent<NavMeshSurface>();
    auto* box = go->AddComponent<NavBoxSource>();
    ReadContext ctx;
    ctx.file = "test.json";
    // Takes the base Component pointer, so one lambda serves all three types through their
    // registered TypeInfo. A failed ASSERT_NE leaves only the lambda, not the test.
    auto read = [&](Component* c, const Json& j) {
        const TypeInfo* info = TypeRegistry::Of(c);
        ASSERT_NE(info, nullptr) << c->TypeName();
        info->ReadFields(info->fromObject(c), j, ctx);
    };
    read(agent,
         Json::parse(
             R"({"speed": 5, "stoppingDistance": 2, "avoidancePriority": 1, "updateRotation": false})"));
    read(s, Json::parse(R"({"agentRadius": 0.5, "cellSize": 0.2, "maxSlope": 30})"));
    read(box, Json::parse(R"({"center": [1, 2, 3], "size": [4, 5, 6], "walkable": false})"));
    EXPECT_EQ(agent->speed, 5.0f);
    EXPECT_EQ(agent->stoppingDistance, 2.0f);
    EXPECT_EQ(agent->avoidancePriority, 1);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_EQ(s->agentRadius, 0.5f);
    EXPECT_EQ(s->cellSize, 0.2f);
    EXPECT_EQ(s->maxSlope, 30.0f);
    EXPECT_EQ(box->center, Vector3(1, 2, 3));
    EXPECT_EQ(box->size, Vector3(4, 5, 6));
    EXPECT_FALSE(box->walkable);
    // A value of the wrong JSON type is an error, not a silent fallback to the default.
    EXPECT_THROW(read(agent, Json::parse(R"({"speed": "fast"})")), ContentError);
}
