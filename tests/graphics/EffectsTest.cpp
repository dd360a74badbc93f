// Particles, trails and blob shadows, simulated headless.
#include "TestWorld.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TrailRenderer.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Starts each test from the same simple effect. A burst whose particles die at 0.5 s inside a 1 s
// cycle lets the tests tell the end of the particles from the end of the system.
class ParticleTest : public WorldTest {
protected:
    // A one-shot burst: 30 particles living 0.5 s, nothing else emitted.
    ParticleSystem* Burst(const char* name = "Fx") {
        auto* go = Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->looping = false;
        ps->duration = 1;
        ps->rateOverTime = 0;
        // Each entry is a time in the cycle and a count: 30 particles at time 0.
        ps->bursts = {{0, 30}};
        ps->startLifetime = 0.5f;
        ps->startSpeed = 2;
        return ps;
    }
};

TEST_F(ParticleTest, BurstEmitsAtOnceDiesAfterItsLifetimeAndTheSystemFinishes) {
    auto* ps = Burst();
    ps->stopAction = ParticleStopAction::Disable;
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 30);
    // 1 + 28 frames make 0.483 s, just short of the lifetime.
    RunFrames(28);  // 29/60 s: still alive
    EXPECT_EQ(ps->particleCount(), 30);
    // 32 frames make 0.533 s.
    RunFrames(3);  // past 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "the cycle of 1 s is not over";
    EXPECT_TRUE(ps->gameObject()->activeSelf());
    // Takes the run to about 1.13 s, past the 1 s cycle. Only then does the stop action apply,
    // although the last particle died long before.
    RunFor(0.6);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->gameObject()->activeSelf()) << "stop action Disable";

    // Re-activating a pooled effect plays it again from the start.
    ps->gameObject()->SetActive(true);
    // Play is not called: activating the object alone restarts the effect, and its burst goes off
    // again in the first frame.
    RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, BurstsListedOutOfOrderGoOffInTimeOrder) {
    auto* ps = Burst();
    // Long enough that no particle dies during the test, so the counts add up.
    ps->startLifetime = 5;
    ps->bursts = {{0.5f, 7}, {0, 3}, {0.25f, 5}};
    RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 3);
    // About 0.32 s in, past the burst at 0.25 s: 3 + 5 = 8. The next wait ends near 0.62 s and
    // adds the last 7.
    RunFor(0.3);
    EXPECT_EQ(ps->particleCount(), 8);
    RunFor(0.3);
    EXPECT_EQ(ps->particleCount(), 15);
}

TEST_F(ParticleTest, RateMaxParticlesStopAndClear) {
    auto* ps = Burst();
    // Leaves the steady rate as the only source of particles.
    ps->bursts.clear();
    // The cycle is 1 s, so without looping the second RunFor would emit nothing.
    ps->looping = true;
    ps->rateOverTime = 60;
    // Nothing dies within the test, so the count equals what was emitted.
    ps->startLifetime = 10;
    RunFor(1.0);
    // One second at 60 per second; one particle either way is allowed for rounding at the frame
    // edges.
    EXPECT_NEAR(ps->particleCount(), 60, 1);
    ps->maxParticles = 70;
    RunFor(1.0);
    // Without the limit there would be about 120 after two seconds.
    EXPECT_EQ(ps->particleCount(), 70) << "capped";

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    RunFrames(3);
    EXPECT_EQ(ps->particleCount(), 70) << "stopping lets live particles finish";
    ps->Clear();
    // Asked only after Clear: a system whose last particles are still alive has ended its emission
    // but is not yet empty.
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    RunFrames(6);
    // Six frames at 60 per second give six particles, so Play starts from nothing and does not
    // catch up on the time spent stopped.
    EXPECT_EQ(ps->particleCount(), 6);
}

TEST_F(ParticleTest, ChildrenFollowAndTimeModesDiffer) {
    auto* parent = Burst("Explosion");
    auto* child = Burst("Sparks");
    child->transform()->SetParent(parent->transform());
    // Only the child runs on real time, so with the game paused the two systems come apart.
    child->useUnscaledTime = true;
    // Both began to play when they were created. Called on the parent alone, this resets the child
    // too, as Play below starts both.
    parent->StopAndClear();
    EXPECT_TRUE(child->isStopped()) << "children follow by default";
    Time::setTimeScale(0);
    parent->Play();
    RunFrames(1);
    // The burst at time 0 has not gone off either: with no time passing, the parent does not even
    // begin.
    EXPECT_EQ(parent->particleCount(), 0) << "game time is frozen";
    EXPECT_EQ(child->particleCount(), 30) << "real time runs";
    // 0.6 s of real time is longer than the child's lifetime of 0.5 s.
    RunFor(0.6);
    EXPECT_EQ(child->particleCount(), 0);
    Time::setTimeScale(1);
    RunFrames(1);
    // The parent's burst was held back and not lost; it goes off in the first frame in which game
    // time moves.
    EXPECT_EQ(parent->particleCount(), 30);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesGoAlong) {
    for (auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
        SCOPED_TRACE(EnumName(space));
        auto* ps = Burst();
        // With no speed, a point as shape and no gravity, a particle's place depends on the
        // emitter alone.
        ps->startSpeed = 0;
        ps->startLifetime = 5;
        ps->shape = ParticleShape::Point;
        ps->simulationSpace = space;
        ps->gravityModifier = 0;
        // The burst has to go off at the origin before the move; otherwise both spaces would give
        // 10.
        RunFrames(1);
        ps->transform()->setPosition({10, 0, 0});
        RunFrames(1);
        Vector3 p = ps->WorldPosition(ps->particles()[0]);
        // A world particle stays at x = 0 where it was born, a local one is carried along to 10.
        EXPECT_NEAR(p.x, space == ParticleSimulationSpace::World ? 0 : 10, 1e-4f);
        world->DestroyImmediate(ps->gameObject());
    }
    // Gravity pulls particles down; colour and size follow their age.
    auto* ps = Burst();
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->colorOverLifetime = true;
    ps->endColor = Color(1, 1, 1, 0);
    ps->sizeOverLifetime = true;
    ps->endSize = 0.5f;
    RunFor(0.25);
    const Particle& p = ps->particles()[0];
    // With gravity near 9.8, a fall of 0.25 s covers about 0.3, which leaves a margin below -0.2.
    EXPECT_LT(ps->WorldPosition(p).y, -0.2f);
    // Computed from the particle's own age, so the exact frame does not matter: at half its life
    // the alpha is 0.5 and the size 0.75.
    EXPECT_NEAR(ps->ParticleColor(p).a, 1 - p.age / p.startLifetime, 1e-4f);
    EXPECT_NEAR(ps->ParticleSize(p), 1 - 0.5f * p.age / p.startLifetime, 1e-4f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto* a = Burst("A");
    auto* b = Burst("B");
    a->randomSeed = b->randomSeed = 42;
    // A range instead of one speed, so that equal velocities cannot come from a constant.
    a->startSpeed = b->startSpeed = FloatRange(1, 5);
    a->shape = b->shape = ParticleShape::Sphere;
    // Both systems have been playing since they were created, before the seed was set. Clearing
    // and playing again makes the run start with the new seed and shape.
    a->StopAndClear();
    b->StopAndClear();
    a->Play();
    b->Play();
    RunFrames(3);
    // Guards the loop below, which reads 30 entries from each list.
    ASSERT_EQ(a->particleCount(), 30);
    ASSERT_EQ(b->particleCount(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity) << i;
    EXPECT_NE(a->particles()[0].velocity, a->particles()[1].velocity) << "still random within a run";
}

// ---------------------------------------------------------------------------- trails
class TrailTest : public WorldTest {};

TEST_F(TrailTest, KeepsPointsAsItMovesAndForgetsThemAfterItsTime) {
    auto* tr = Create("Coin")->AddComponent<TrailRenderer>();
    tr->time = 0.5f;
    tr->minVertexDistance = 0.5f;
    RunFrames(1);
    EXPECT_EQ(tr->positionCount(), 1);
    for (int i = 1; i <= 10; ++i) {
        // Points are laid at x = 0, 0.6, 1.2 and 1.8, as 0.2 and 0.4 are short of the minimum of
        // 0.5. The ten frames last 0.17 s, so none expires yet.
        tr->transform()->setPosition({0.2f * i, 0, 0});  // 0.2 per frame: a point every 3 frames
        RunFrames(1);
    }
    EXPECT_EQ(tr->positionCount(), 4);
    for (int i = 1; i < tr->positionCount(); ++i)
        EXPECT_GE(glm::distance(tr->GetPosition(i), tr->GetPosition(i - 1)), 0.5f - 1e-5f);

    Camera* cam = Create("Cam")->AddComponent<Camera>();
    cam->transform()->setPosition({0, 0, -10});
    std::vector<BillboardVertex> ribbon;
    GraphicsSystem::BuildTrailRibbon(*tr, *cam, ribbon);
    // Six vertices per segment, as two triangles. The fourth segment runs from the last point at
    // 1.8 to the object at 2.0.
    EXPECT_EQ(ribbon.size(), 4u * 6u) << "four segments: three between points, one to the head";
    // The ribbon runs from the oldest point to the newest, so its front is the faded end.
    EXPECT_LT(ribbon.front().color.a, ribbon.back().color.a) << "the old end fades";

    RunFor(0.6);  // standing still: every point expires, one new point marks the head
    EXPECT_EQ(tr->positionCount(), 1);
    tr->emitting = false;
    // With emission off no new point replaces the expired one, so the trail runs empty.
    RunFor(0.6);
    EXPECT_EQ(tr->positionCount(), 0);
    tr->emitting = true;
    // Lays a point again, so that Clear has something to remove.
    RunFrames(1);
    tr->Clear();
    EXPECT_EQ(tr->positionCount(), 0);
}

// ---------------------------------------------------------------------------- blob shadows
class ShadowTest : public WorldTest {
protected:
    // An object that does not cast can still receive: the ground and the crate below are made with
    // casts false and catch the blobs of others.
    MeshRenderer* Thing(const char* name, PrimitiveType type, Vector3 pos, Vector3 scale, bool casts) {
        auto* go = Create(name);
        go->transform()->setPosition(pos);
        go->transform()->setLocalScale(scale);
        go->AddComponent<MeshFilter>()->setSharedMesh(Primitives::Get(type));
        auto* r = go->AddComponent<MeshRenderer>();
        r->castShadows = casts;
        return r;
    }
    std::vector<BlobShadow> Blobs() {
        std::vector<BlobShadow> out;
        Graphics().CollectBlobShadows(out);
        return out;
    }
};

TEST_F(ShadowTest, BlobsLandOnTheGroundBelowTheCaster) {
    Thing("Ground", PrimitiveType::Plane, {0, 0, 0}, {1, 1, 1}, false);
    Thing("Crate", PrimitiveType::Cube, {4, 1, 0}, {2, 2, 2}, false);  // top at y = 2
    auto* onCrate = Thing("Soldier", PrimitiveType::Capsule, {4, 3, 0}, {0.5f, 0.5f, 0.5f}, true);
    auto* onGround = Thing("Soldier", PrimitiveType::Capsule, {-2, 0.5f, 1}, {0.5f, 0.5f, 0.5f}, true);
    auto* offMap = Thing("Soldier", PrimitiveType::Sphere, {30, 0.5f, 0}, {1, 1, 1}, true);
    // A sphere of scale 1 centred at y = -2 ends at -1.5, wholly below the ground.
    auto* sinking = Thing("Soldier", PrimitiveType::Sphere, {1, -2, 1}, {1, 1, 1}, true);  // in the hole
    auto blobs = Blobs();
    // Ends the test on another count, since the checks below index the list. Blobs come in the
    // order in which their casters were made.
    ASSERT_EQ(blobs.size(), 3u) << "the sunk one casts none";
    // The crate is centred at y = 1 and 2 high, so its top and the blob lie at y = 2 and not on
    // the plane beneath.
    EXPECT_NEAR(blobs[0].center.y, 2, 0.05f) << "on the crate's top";
    EXPECT_NEAR(blobs[0].center.x, 4, 1e-4f);
    EXPECT_NEAR(blobs[1].center.y, 0, 0.05f) << "on the ground plane";
    EXPECT_NEAR(blobs[1].center.z, 1, 1e-4f);
    EXPECT_NEAR(blobs[2].center.y, 0, 0.05f) << "off the map: y = 0";
    // A capsule's radius of 0.5 at scale 0.5 gives 0.25, widened by 1.25 to 0.3125.
    EXPECT_NEAR(blobs[1].radius, 0.5f * 0.5f * 1.25f, 1e-3f) << "sized by the caster's footprint";
    EXPECT_GT(blobs[1].alpha, 0.3f);

    // Higher above the ground, a fainter blob; non-casters and hidden casters none.
    onGround->transform()->setPosition({-2, 2.5f, 1});
    // Index 1 is still the same soldier because no caster has been removed yet, so this has to
    // come before the changes below.
    EXPECT_LT(Blobs()[1].alpha, blobs[1].alpha);
    offMap->setEnabled(false);
    onCrate->castShadows = false;
    sinking->gameObject()->SetActive(false);
    // Three ways to cast nothing: a disabled renderer, castShadows off and an inactive object.
    // Only the soldier over the ground is left.
    EXPECT_EQ(Blobs().size(), 1u);

    std::vector<BillboardVertex> quads;
    GraphicsSystem::BuildBlobShadowQuads(Blobs(), quads);
    // One blob is one quad, drawn as two triangles.
    EXPECT_EQ(quads.size(), 6u);
}

// With a view, only casters whose blob cannot reach it are left out: a caster high above the
// top of a view looking down still lays its blob on the ground in view, in a group or not.
TEST_F(ShadowTest, AViewLeavesOutOnlyBlobsThatCannotReachIt) {
    Thing("Ground", PrimitiveType::Plane, {0, 0, 0}, {10, 1, 10}, false);
    // Straight down from 10 up, seeing about 8 units to each side on the ground.
    const Matrix4x4 viewProj = glm::perspective(glm::radians(80.0f), 1.0f, 0.1f, 100.0f) *
                               glm::lookAt(Vector3(0, 10, 0), Vector3(0, 0, 0), Vector3(0, 0, 1));
    // The view's up vector is z because the camera looks straight down y; y itself would be
    // parallel to the view and leave lookAt without a sideways axis.
    const Frustum view = Frustum::FromViewProjection(viewProj);
    Thing("Near", PrimitiveType::Capsule, {2, 1, 0}, {0.5f, 0.5f, 0.5f}, true);
    // x = 40 is far beyond the roughly 8.4 units that 10 * tan(40 degrees) gives to each side.
    Thing("Far", PrimitiveType::Capsule, {40, 1, 0}, {0.5f, 0.5f, 0.5f}, true);
    // Above the camera, so out of view itself; its blob lands in view (faint but there).
    Thing("Above", PrimitiveType::Sphere, {1, 12, 1}, {4, 4, 4}, true);
    // A unit: its root is out of view and unmeasured until a drawer measures it.
    GameObject* unit = Create("Unit");
    unit->transform()->setPosition({60, 0, 0});
    auto* part = Thing("Part", PrimitiveType::Cube, {60, 0.5f, 0}, {1, 1, 1}, true);
    part->transform()->SetParent(unit->transform());
    // Called after the change of parent, so that the part belongs to the group whose root is the
    // unit, the one that measure looks up below.
    Graphics().Regroup(part);

    // Without a view nothing is left out: Near, Far, Above and the unit's part.
    ASSERT_EQ(Blobs().size(), 4u);
    std::vector<BlobShadow> seen;
    Graphics().CollectBlobShadows(seen, &view);
    ASSERT_EQ(seen.size(), 2u) << "the far one and the unit are out of reach";
    EXPECT_NEAR(seen[1].center.x, 1, 1e-4f) << "the one above the camera";

    // Measured as a drawer does: a root out of view whose part reaches into it still counts.
    auto measure = [&](float reach) {
        // Writes the group's radius by hand: a reach of 57.9 becomes 87.85, a reach of 0.9 becomes
        // 2.35.
        for (auto& group : Graphics().renderGroups())
            if (group.root == unit->transform()) group.radius = reach * 1.5f + 1;
    };
    // Local -57 under a root at 60 puts the part at 3, inside the view, while the root stays
    // outside.
    part->transform()->setLocalPosition({-57, 0.5f, 0});  // at x = 3
    measure(57.9f);
    Graphics().CollectBlobShadows(seen, &view);
    // The radius of 87.85 around the root at x = 60 spans the way to the view, so the group is not
    // skipped. The vector is reused, and the count of 3 shows that it is refilled and not appended
    // to.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[2].center.x, 3, 1e-4f);
    part->transform()->setLocalPosition({0, 0.5f, 0});
    // The part is back at its root, and a radius of 2.35 around x = 60 comes nowhere near the
    // view.
    measure(0.9f);
    Graphics().CollectBlobShadows(seen, &view);
    EXPECT_EQ(seen.size(), 2u);
    unit->transform()->setPosition({-3, 0, 3});  // the root walks into view
    Graphics().CollectBlobShadows(seen, &view);
    // The radius is unchanged from the step before; moving the root alone brings the group back,
    // so the test against the view must use the root's current position.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[2].center.x, -3, 1e-4f);
}

}  // namespace
