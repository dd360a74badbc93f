// The graphics components as content writes them: one prefab with a camera rig, a mesh,
// an effect and a trail, instantiated and run.
#include "TestWorld.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resources.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/graphics/VirtualCamera.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class GraphicsPrefabTest : public WorldTest {};

TEST_F(GraphicsPrefabTest, AuthoredRigMeshEffectAndTrailWork) {
    Json tree = Json::parse(R"({
      "name": "Rig",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "fieldOfView": 50, "backgroundColor": "#87C2F5"},
          {"type": "CameraBrain", "defaultBlend": {"style": "Linear", "time": 0.5}},
          {"type": "CameraImpulseSource", "amplitudeGain": 2, "duration": 0.3}]},
        {"name": "Hole", "position": [2, 0, 3], "components": [
          {"type": "MeshFilter", "mesh": "Disc"},
          {"type": "MeshRenderer", "material": "@Materials/Gradient", "receiveShadows": false}]},
        {"name": "Hole Cam", "components": [
          {"type": "VirtualCamera", "priority": 20, "follow": "Hole", "lookAt": "Hole",
           "followOffset": [0, 12, -9], "fieldOfView": 45}]},
        {"name": "Burst", "components": [
          {"type": "ParticleSystem", "looping": false, "duration": 1, "rateOverTime": 0,
           "bursts": [{"time": 0, "count": 12}], "startLifetime": [0.5, 1], "startSpeed": [2, 4],
           "shape": "Sphere", "simulationSpace": "World", "stopAction": "Destroy"}]},
        {"name": "Coin", "components": [
          {"type": "TrailRenderer", "time": 0.4, "startWidth": 0.3, "startColor": "#FFE680",
           "endColor": "#FFE68000", "material": "@Materials/Unlit"}]}
      ]})");
    GameObject* rig = Prefab::InstantiateJson(tree);
    ASSERT_TRUE(rig);
    // One frame is enough for the brain to pick its shot, the burst to fire and the trail to lay
    // its first point. The checks below depend on that step having run.
    RunFrames(1);

    auto* cam = Camera::main();
    ASSERT_TRUE(cam);
    auto* brain = cam->GetComponent<CameraBrain>();
    ASSERT_TRUE(brain);
    EXPECT_EQ(brain->defaultBlend.style, CameraBlendStyle::Linear);
    VirtualCamera* vcam = brain->activeVirtualCamera();
    ASSERT_TRUE(vcam);
    EXPECT_EQ(vcam->name(), "Hole Cam");
    // Hole stands at (2, 0, 3) and the follow offset is (0, 12, -9), which gives (2, 12, -6). The
    // camera is there after a single frame, so the 0.5 s default blend does not delay the first
    // shot.
    EXPECT_LT(glm::distance(cam->transform()->position(), Vector3(2, 12, -6)), 1e-4f);
    // The prefab gives the Camera 50 and the virtual camera 45; the brain writes the active shot's
    // value over the camera's own.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45) << "the live shot's lens";

    auto* hole = rig->transform()->Find("Hole")->GetComponent<MeshRenderer>();
    EXPECT_EQ(hole->drawnMesh(), Primitives::Get(PrimitiveType::Disc));
    EXPECT_EQ(hole->sharedMaterial(), Resources::Load<Material>("Materials/Gradient"));

    auto* burst = rig->transform()->Find("Burst")->GetComponent<ParticleSystem>();
    // The rate over time is 0, so all 12 come from the burst at time 0. The shortest lifetime is
    // 0.5 s, so none has died yet.
    EXPECT_EQ(burst->particleCount(), 12);
    auto* trail = rig->transform()->Find("Coin")->GetComponent<TrailRenderer>();
    EXPECT_EQ(trail->sharedMaterial()->shader, MaterialShader::Unlit);
    EXPECT_EQ(trail->positionCount(), 1);

    cam->GetComponent<CameraImpulseSource>()->GenerateImpulse();
    EXPECT_EQ(Graphics().impulses().size(), 1u);
    // An amplitudeGain of 2 scales a downward unit impulse to (0, -2, 0).
    EXPECT_LT(glm::distance(Graphics().impulses()[0].velocity, Vector3(0, -2, 0)), 1e-6f) << "gain applied";

    // The effect lasts 1 s and its particles, born at time 0, live 1 s at most, so 1.2 s covers
    // both. The `burst` pointer must not be used after this, since its object is gone.
    RunFor(1.2);
    EXPECT_EQ(rig->transform()->Find("Burst"), nullptr) << "stop action Destroy removed the finished effect";
}

TEST_F(GraphicsPrefabTest, BadEffectFieldsNameThePlaceAndTheFix) {
    // Each row pairs a faulty component with text its error has to contain, so an author learns
    // the accepted form or the name that could not be resolved.
    struct Case {
        const char* component;
        const char* expect;
    } cases[] = {
        {R"({"type": "ParticleSystem", "startSpeed": [5, 1]})", "min above max"},
        {R"({"type": "ParticleSystem", "startSize": "big"})", "a number or a range [min, max]"},
        {R"({"type": "ParticleSystem", "shape": "Donut"})", "expected one of: Sphere, Hemisphere, Cone, Circle, Point"},
        {R"({"type": "CameraBrain", "defaultBlend": {"style": "Wobble"}})", "EaseInOut"},
        {R"({"type": "VirtualCamera", "follow": "Nowhere"})", "Nowhere"},
    };
    for (auto& c : cases) {
        // The fragment is wrapped as the one component of an object named Fx, the name the last
        // check searches for.
        Json tree = Json::parse(std::string(R"({"name": "Fx", "components": [)") + c.component + "]}");
        try {
            Prefab::InstantiateJson(tree);
            // ADD_FAILURE records an accepted fragment and lets the remaining rows run.
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
    RunFrames(1);
    // The object may already exist when a component's field is refused, so a failed instantiation
    // has to take it back out of the world. A single leftover from any of the five rows would be
    // found here.
    EXPECT_EQ(world->Find("Fx"), nullptr) << "a failed prefab leaves nothing behind";
}

}  // namespace
