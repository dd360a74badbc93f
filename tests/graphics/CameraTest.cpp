// The camera's projections, and the brain that picks, blends and shakes virtual cameras.
#include "TestWorld.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Frustum.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/VirtualCamera.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Measures the distance between the points and not each axis, so eps bounds the whole error. The
// comparison is strict: eps must be above 0 even for equal points.
void ExpectNear(const Vector3& a, const Vector3& b, float eps, const std::string& what = "") {
    EXPECT_LT(glm::distance(a, b), eps) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                        << ", " << b.y << ", " << b.z << ")";
}

// Works on a 540 x 960 screen. The pixel positions in the tests rely on it: the centre is (270,
// 480) and the far corner (540, 960).
class CameraTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Screen::SetSize(540, 960);
    }
    Camera* MakeCamera(bool ortho) {
        auto* go = Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->setPosition({0, 10, -10});
        // The tilt makes the view axis run across the world's axes, so a conversion that mixes up
        // two of them cannot pass by luck.
        go->transform()->setEulerAngles({45, 0, 0});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        return cam;
    }
};

TEST_F(CameraTest, ScreenAndWorldPointsRoundTripInBothProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera(ortho);
        // Holds on the second pass too, because the first pass destroys its camera before the next
        // one is made.
        EXPECT_EQ(Camera::main(), cam);
        // The screen centre at distance d lies on the view axis.
        Vector3 centre = cam->ScreenToWorldPoint({270, 480, 5});
        // The z of a screen point is a distance along the view axis in world units, here 5.
        ExpectNear(centre, cam->transform()->position() + cam->transform()->forward() * 5.0f, 1e-4f, "centre");
        // Two opposite corners and a point off the centre, each at a different depth.
        for (Vector3 s : {Vector3(0, 0, 3), Vector3(540, 960, 12), Vector3(100, 700, 30)}) {
            Vector3 w = cam->ScreenToWorldPoint(s);
            // The result mixes pixels in x and y with world units in z, so the tolerance of 0.02
            // is looser than that of the pure world positions.
            ExpectNear(cam->WorldToScreenPoint(w), s, 2e-2f, "round trip");
            // A ray through the point passes through the world point.
            Ray r = cam->ScreenPointToRay(Vector2(s.x, s.y));
            // Measured from the ray's own origin and not from the camera's position, since
            // orthographic rays through different pixels start at different points.
            Vector3 toW = w - r.origin;
            ExpectNear(glm::normalize(toW), r.direction, 1e-4f, "ray");
        }
        // Up on the screen is up in the world; right is right.
        Vector3 low = cam->ScreenToWorldPoint({270, 100, 10}), high = cam->ScreenToWorldPoint({270, 900, 10});
        EXPECT_GT(high.y, low.y);
        EXPECT_GT(cam->ScreenToWorldPoint({500, 480, 10}).x, cam->ScreenToWorldPoint({40, 480, 10}).x);
        world->DestroyImmediate(cam->gameObject());
    }
}

// What the renderer culls: a sphere is dropped only when it lies wholly outside the view.
TEST_F(CameraTest, FrustumDropsOnlySpheresWhollyOutsideTheView) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera(ortho);
        // Built from the matrix of this moment, so the camera must already be in place and must
        // not move before the checks.
        const Frustum f = Frustum::FromViewProjection(cam->viewProjectionMatrix());
        const Vector3 eye = cam->transform()->position(), ahead = cam->transform()->forward();
        struct Case {
            const char* what;
            Vector3 center;
            float radius;
            bool kept;
        };
        // 30 px past the left and top edges at distance 10, and the same point grown over the edge.
        const Vector3 left = cam->ScreenToWorldPoint({-30, 480, 10}), top = cam->ScreenToWorldPoint({270, 990, 10});
        // Despite its name this is the world length of 30 pixels at distance 10. Half of it as a
        // radius stops short of the edge, one and a half times crosses it.
        const float px = glm::distance(cam->ScreenToWorldPoint({0, 480, 10}), cam->ScreenToWorldPoint({30, 480, 10}));
        // Each kept sphere has a dropped counterpart. Centred 0.5 behind the eye, radius 1 still
        // reaches 0.5 ahead and is kept; centred 5 behind, it ends 4 short and is dropped.
        const Case cases[] = {
            {"centre", eye + ahead * 10.0f, 0.1f, true},
            {"behind", eye - ahead * 5.0f, 1.0f, false},
            {"behind, reaching the near plane", eye - ahead * 0.5f, 1.0f, true},
            {"past the far plane", eye + ahead * (cam->farClipPlane + 5.0f), 1.0f, false},
            {"left of the view", left, px * 0.5f, false},
            {"left, overlapping the edge", left, px * 1.5f, true},
            {"above the view", top, px * 0.5f, false},
            {"above, overlapping the edge", top, px * 1.5f, true},
        };
        for (const Case& c : cases) EXPECT_EQ(f.MayContain(c.center, c.radius), c.kept) << c.what;
        world->DestroyImmediate(cam->gameObject());
    }
}

// ---------------------------------------------------------------------------- brain
class BrainTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto* go = Create("Main Camera");
        cam = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        // Linear over one second, so a blend covers 1/60 of the way per frame. Tests that need
        // another blend set it themselves.
        brain->defaultBlend = {CameraBlendStyle::Linear, 1.0f};
    }
    // The object is enabled on creation, so the order of Shot calls is the order of enabling that
    // settles ties. Priority and field of view are set before the next frame lets the brain
    // choose.
    VirtualCamera* Shot(const char* name, Vector3 pos, int priority, float fov = 60) {
        auto* go = Create(name);
        go->transform()->setPosition(pos);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    Vector3 CamPos() const { return cam->transform()->position(); }
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(BrainTest, LiveCameraIsHighestPriorityThenMostRecentlyEnabled) {
    auto* hole = Shot("Hole", {0, 10, -10}, 10);
    auto* far = Shot("FarBattle", {0, 30, -30}, 10);
    auto* battle = Shot("Battle", {0, 20, -20}, 5);
    RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), far) << "equal priority: the one enabled last";
    EXPECT_TRUE(far->isLive());
    EXPECT_FALSE(hole->isLive());
    // The default blend lasts a second, but the first shot has nothing to blend from, so the
    // camera is there after one frame.
    ExpectNear(CamPos(), far->transform()->position(), 1e-5f, "the first shot is a cut");

    far->gameObject()->SetActive(false);
    RunFrames(1);
    // The brain names the new shot as soon as a blend begins. One frame is enough for this check,
    // though the camera itself is still on its way.
    EXPECT_EQ(brain->activeVirtualCamera(), hole);
    // Disabling the component takes a camera out of the choice just as deactivating its object did
    // above.
    hole->setEnabled(false);
    RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), battle) << "a lower priority is live when it is the only one";
    // Both return before the next frame, so the order of these two lines decides the tie between
    // the equal priorities of 10.
    hole->setEnabled(true);
    far->gameObject()->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), far) << "re-enabled last wins the tie";
    // Battle was neither re-enabled nor recreated, so the brain has to read the priority anew.
    battle->priority = 50;
    RunFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), battle) << "priority changes take effect";
}

TEST_F(BrainTest, SwitchBlendsThroughTheMidpointAndCutsWhenTimeIsZero) {
    struct Case {
        CameraBlendStyle style;
        float time;
    };
    for (Case c : {Case{CameraBlendStyle::Linear, 1.0f}, Case{CameraBlendStyle::EaseInOut, 1.0f},
                   Case{CameraBlendStyle::EaseInOut, 0.0f}, Case{CameraBlendStyle::Cut, 1.0f}}) {
        SCOPED_TRACE(EnumName(c.style) + " " + std::to_string(c.time));
        // Brings A in at once, so on each pass the measured blend starts from a camera resting on
        // A.
        brain->defaultBlend = {CameraBlendStyle::Cut, 0};
        auto* a = Shot("A", {0, 0, 0}, 10, 40);
        RunFrames(2);
        // Set before B exists, as the switch to B uses the blend in force when the brain next
        // chooses.
        brain->defaultBlend = {c.style, c.time};
        auto* b = Shot("B", {12, 6, 0}, 20, 80);
        // Either condition is enough: EaseInOut with no time cuts, and so does the Cut style with
        // a time of 1.
        bool cut = c.time == 0 || c.style == CameraBlendStyle::Cut;
        RunFrames(1);  // the switch: blend time 1/60 s in
        if (cut) {
            ExpectNear(CamPos(), b->transform()->position(), 1e-5f, "cut");
            EXPECT_FALSE(brain->isBlending());
        } else {
            EXPECT_TRUE(brain->isBlending());
            RunFrames(29);  // 0.5 s into the blend: both curves are symmetric about it
            // Halfway between (0, 0, 0) and (12, 6, 0); the field of view is likewise halfway
            // between 40 and 80.
            ExpectNear(CamPos(), Vector3(6, 3, 0), 1e-3f, "midpoint");
            EXPECT_NEAR(cam->fieldOfView, 60, 1e-3f);
            EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-4f);
            // 61 frames in all, one more than the blend's second, so rounding cannot leave it
            // unfinished.
            RunFrames(31);
            EXPECT_FALSE(brain->isBlending());
        }
        ExpectNear(CamPos(), b->transform()->position(), 1e-5f, "arrived");
        EXPECT_NEAR(cam->fieldOfView, 80, 1e-4f);
        // Both must go before the next pass: a leftover B with priority 20 would outrank the new A
        // with 10.
        world->DestroyImmediate(a->gameObject());
        world->DestroyImmediate(b->gameObject());
    }
}

TEST_F(BrainTest, SwitchingMidBlendContinuesFromWhereTheCameraIs) {
    Shot("Hole", {0, 0, 0}, 10);
    RunFrames(2);
    auto* far = Shot("FarBattle", {10, 0, 0}, 20);
    RunFrames(30);  // halfway to the far view
    Vector3 before = CamPos();
    // Both changes fall between two frames, so the brain sees one switch, from the unfinished
    // blend straight to Battle.
    far->gameObject()->SetActive(false);
    Shot("Battle", {0, 0, 10}, 30);
    RunFrames(1);
    // From (5, 0, 0) the new blend moves about 11.2 / 60 = 0.19 in its first frame. Starting over
    // from either full shot would jump by 5.
    EXPECT_LT(glm::distance(CamPos(), before), 0.5f) << "no jump when a blend is interrupted";
    RunFrames(60);
    ExpectNear(CamPos(), Vector3(0, 0, 10), 1e-5f);
}

TEST_F(BrainTest, FollowAndLookAtPlaceTheShot) {
    auto* target = Create("Hole")->transform();
    target->setPosition({3, 0, 4});
    auto* v = Shot("Hole Cam", {0, 0, 0}, 10);
    v->follow = target;
    v->lookAt = target;
    v->followOffset = {0, 10, -10};
    RunFrames(1);
    // Target (3, 0, 4) plus offset (0, 10, -10); the shot's own position of (0, 0, 0) no longer
    // counts.
    ExpectNear(CamPos(), Vector3(3, 10, -6), 1e-4f, "follow");
    // From (3, 10, -6) to the target is (0, -10, 10), which normalizes to this direction.
    ExpectNear(cam->transform()->forward(), glm::normalize(Vector3(0, -1, 1)), 1e-4f, "look at");

    // With damping the shot trails a moving target and settles on it.
    v->damping = 0.5f;
    target->setPosition({13, 0, 4});
    RunFrames(1);
    // The target jumped from x = 3 to 13. After one frame the camera must have left 3 without
    // having reached 12.
    EXPECT_LT(CamPos().x, 12.0f);
    EXPECT_GT(CamPos().x, 3.0f);
    // Four times the damping value, enough to come within 0.01 of the goal.
    RunFor(2.0);
    ExpectNear(CamPos(), Vector3(13, 10, -6), 1e-2f, "settled");
}

TEST_F(BrainTest, ImpulseAndNoiseShakeThenReturnExactlyToTheShot) {
    auto* v = Shot("Hole", {0, 10, -10}, 10);
    auto* src = Create("Shaker")->AddComponent<CameraImpulseSource>();
    // 30 frames, the length of the loop below.
    src->duration = 0.5f;
    RunFrames(2);
    const Vector3 rest = CamPos();

    src->GenerateImpulse(2.0f);
    float maxOffset = 0, lateOffset = 0;
    for (int i = 0; i < 30; ++i) {
        RunFrames(1);
        float d = glm::distance(CamPos(), rest);
        maxOffset = std::max(maxOffset, d);
        // Only the last six frames count as late, that is, from 0.4 s on.
        if (i >= 24) lateOffset = std::max(lateOffset, d);
    }
    EXPECT_GT(maxOffset, 0.05f) << "the impulse moves the camera";
    EXPECT_LT(lateOffset, maxOffset * 0.25f) << "and fades out";
    // The 31st frame lies past the duration, when the impulse must be gone from the list.
    RunFrames(1);
    EXPECT_TRUE(Graphics().impulses().empty());
    // Compared without a tolerance: a shake added to the camera's position and subtracted again
    // could leave a rounding remainder, so the shot has to be applied afresh.
    EXPECT_EQ(CamPos(), rest) << "back exactly on the shot once the impulse is over";
    EXPECT_EQ(brain->outputState().rotation, v->state().rotation);

    // The shaker's noise: on while the amplitude is set, off at once when it is zeroed.
    v->noiseAmplitude = 5;
    RunFrames(5);
    EXPECT_GT(glm::distance(CamPos(), rest), 0.01f);
    v->noiseAmplitude = 0;
    RunFrames(1);
    EXPECT_EQ(CamPos(), rest);

    // A paused game freezes the shake unless the brain runs on real time.
    Time::setTimeScale(0);
    src->GenerateImpulse(2.0f);
    RunFrames(60);
    // 60 frames are a full second of real time, twice the impulse's duration, yet it is still
    // listed because game time stood still.
    EXPECT_EQ(Graphics().impulses().size(), 1u);
    // The scale is static state, so it is put back before the test ends.
    Time::setTimeScale(1);
}

}  // namespace
