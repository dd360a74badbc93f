// A small scene for looking at the renderer: ground, primitives with their materials, blob
// shadows, a particle burst, a trail, a camera shake and a UI bar with text.
//
//   render_demo                         a window until it is closed
//   render_demo --screenshot F [--frames N]   N frames (default 50) on a fixed step, a PNG, exit
//   --size WxH                          the window's size (default 540x960)
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/TrailRenderer.h"
#include "engine/graphics/VirtualCamera.h"
#include "engine/render/WindowSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Circles its start point, for the trail.
class Orbiter : public Component {
    ENGINE_COMPONENT(Orbiter)
public:
    // Update adds its offset to this point, so the y here is the base of the bobbing height and
    // not the height of the orb itself.
    Vector3 centre{0};
    float radius = 2;
    float speed = 2.5f;  // radians per second
    float phase = 0;
    void Update() override {
        // Progress is kept as an angle, so changing speed while running alters the pace without a
        // jump. At 2.5 radians per second a full circle takes about 2.5 seconds.
        phase += speed * Time::deltaTime();
        // The height follows twice the angle, which gives two bobs per circle between 0.3 and 0.9
        // above the centre. With radius 2.2 and phase 0 the offset is (2.2, 0.6, 0).
        transform()->setPosition(centre + Vector3(std::cos(phase) * radius, 0.6f + 0.3f * std::sin(phase * 2), std::sin(phase) * radius));
    }
};

// Gives the camera a kick every couple of seconds.
class Shaker : public Component {
    ENGINE_COMPONENT(Shaker)
public:
    float every = 2.5f;
    // A point in world time, not a countdown; the first kick comes at 1.5 seconds.
    float next = 1.5f;
    void Update() override {
        if (Time::time() < next) return;
        // Counting on from the planned time and not from the current one keeps the rhythm at 1.5,
        // 4.0, 6.5 and so on, however the frames fall. After a very long frame the missed kicks
        // follow one per frame until it has caught up.
        next += every;
        if (auto* s = GetComponent<CameraImpulseSource>()) s->GenerateImpulse(1.5f);
    }
};

// Each call makes a separate material, so a change to one object's colour cannot spread to
// another.
std::shared_ptr<Material> Lit(const Color& c) { return std::make_shared<Material>(MaterialShader::Lit, c); }

// Builds one visible object. With a parent, pos is relative to that parent; without one it is a
// world position. Scale is local in both cases. The object is returned so that callers can turn it
// or add components.
GameObject* Prim(const char* name, PrimitiveType type, Vector3 pos, Vector3 scale, std::shared_ptr<Material> mat,
                 bool shadow = true, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    if (parent) go->transform()->setLocalPosition(pos);
    else go->transform()->setPosition(pos);
    go->transform()->setLocalScale(scale);
    go->AddComponent<MeshFilter>()->setSharedMesh(Primitives::Get(type));
    auto* r = go->AddComponent<MeshRenderer>();
    r->setSharedMaterial(std::move(mat));
    r->castShadows = shadow;
    return go;
}

// A low-poly soldier: capsule body, sphere head, cone helmet.
MeshRenderer* Soldier(Vector3 pos, const Color& team, float yaw) {
    // The root stands at ground level and the parts hang under it with local offsets, so one
    // position and one yaw place the whole figure.
    GameObject* root = GameObject::Create("Soldier");
    root->transform()->setPosition(pos);
    root->transform()->setEulerAngles({0, yaw, 0});
    // Only the body casts a shadow, which leaves one shadow per soldier instead of four
    // overlapping ones. Its renderer is also the one handed back, so a property block set by the
    // caller reaches the body and not the head, helmet or sword.
    auto* body = Prim("Body", PrimitiveType::Capsule, {0, 0.45f, 0}, {0.42f, 0.3f, 0.42f}, Lit(team), true, root->transform())
                     ->GetComponent<MeshRenderer>();
    Prim("Head", PrimitiveType::Sphere, {0, 0.98f, 0}, {0.34f, 0.34f, 0.34f}, Lit({1.0f, 0.82f, 0.66f}), false,
         root->transform());
    // The helmet is the team colour at 60 percent: blue (0.2, 0.45, 0.95) becomes (0.12, 0.27,
    // 0.57).
    Prim("Helmet", PrimitiveType::Cone, {0, 1.2f, 0}, {0.4f, 0.24f, 0.4f}, Lit(Color(team.r * 0.6f, team.g * 0.6f, team.b * 0.6f)),
         false, root->transform());
    Prim("Sword", PrimitiveType::Cube, {0.28f, 0.6f, 0.12f}, {0.06f, 0.5f, 0.06f}, Lit({0.85f, 0.87f, 0.9f}), false,
         root->transform());
    return body;
}

// Needs a live World, because the objects are created without naming one. Apart from the button
// sprite, a failed load is not handled here; the exception goes up to main, which ends the
// program.
void BuildScene() {
    // Light and camera rig: a brain on the real camera, one virtual camera on the action.
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->setEulerAngles({60, 60, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.8f;
    light->ambientColor = {0.42f, 0.44f, 0.5f, 1};

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = {0.53f, 0.76f, 0.96f, 1};
    camGo->AddComponent<CameraBrain>()->defaultBlend = {CameraBlendStyle::EaseInOut, 1.0f};
    // The impulse source has to sit on the same object as the Shaker, which looks for it there
    // when a kick is due.
    camGo->AddComponent<CameraImpulseSource>()->duration = 0.35f;
    camGo->AddComponent<Shaker>();

    // An empty object serves as both follow and look-at target. From (0, 0, -0.5) the offset puts
    // the camera at (0, 12.5, -10), looking down at roughly 53 degrees.
    GameObject* focus = GameObject::Create("Focus");
    focus->transform()->setPosition({0, 0, -0.5f});
    GameObject* vcamGo = GameObject::Create("Hole Cam");
    auto* vcam = vcamGo->AddComponent<VirtualCamera>();
    vcam->follow = focus->transform();
    vcam->lookAt = focus->transform();
    vcam->followOffset = {0, 12.5f, -9.5f};
    vcam->fieldOfView = 50;

    // Ground from its authored material; the hole: a gradient rim around a dark disc.
    Prim("Ground", PrimitiveType::Plane, {0, 0, 0}, {2.0f, 1, 3.0f}, Resources::Load<Material>("Materials/Ground"), false);
    Prim("Hole Rim", PrimitiveType::Cylinder, {0, 0.0f, -2.6f}, {3.0f, 0.06f, 3.0f}, Resources::Load<Material>("Materials/Gradient"), false);
    auto dark = std::make_shared<Material>(MaterialShader::Unlit, Color(0.05f, 0.03f, 0.12f));
    // The disc lies at 0.065, just above the rim's 0.06, so the two surfaces do not flicker
    // through each other. It is 0.4 smaller across, which leaves a ring of the rim visible.
    Prim("Hole", PrimitiveType::Disc, {0, 0.065f, -2.6f}, {2.6f, 1, 2.6f}, dark, false);

    // Props.
    Prim("Crate", PrimitiveType::Cube, {2.6f, 0.55f, 2.2f}, {1.1f, 1.1f, 1.1f}, Lit({0.72f, 0.5f, 0.3f}));
    Prim("Ramp", PrimitiveType::Wedge, {-2.6f, 0.4f, 3.0f}, {1.0f, 0.8f, 1.6f}, Lit({0.62f, 0.66f, 0.74f}))
        ->transform()->setEulerAngles({0, 90, 0});
    // Cylinders are raised by their whole y scale, while the crate and the ball are raised by half
    // of theirs; that makes them all rest on y = 0.
    Prim("Pillar", PrimitiveType::Cylinder, {2.9f, 0.9f, -0.4f}, {0.6f, 0.9f, 0.6f}, Lit({0.98f, 0.8f, 0.2f}));
    Prim("Ball", PrimitiveType::Sphere, {-1.4f, 0.45f, 0.6f}, {0.9f, 0.9f, 0.9f}, Lit({0.25f, 0.55f, 0.95f}));
    Prim("Trunk", PrimitiveType::Cylinder, {-3.0f, 0.4f, -0.6f}, {0.25f, 0.4f, 0.25f}, Lit({0.5f, 0.33f, 0.2f}));
    Prim("Tree", PrimitiveType::Cone, {-3.0f, 1.5f, -0.6f}, {1.2f, 1.6f, 1.2f}, Lit({0.2f, 0.62f, 0.32f}));

    // Soldiers: blue army, red enemies; one flashing white from a hit, one grey (dead).
    for (int i = 0; i < 4; ++i) Soldier({-1.5f + i * 1.0f, 0, 4.6f}, {0.2f, 0.45f, 0.95f}, 180);
    MeshRenderer* hit = Soldier({0.9f, 0, 1.2f}, {0.92f, 0.26f, 0.22f}, 0);
    MeshRenderer* dead = Soldier({-0.2f, 0, 1.8f}, {0.92f, 0.26f, 0.22f}, 20);
    // Property blocks change the values for a single renderer and leave its material alone.
    MaterialPropertyBlock flash;
    flash.SetFloat("_HitIntensity", 0.6f);
    hit->SetPropertyBlock(flash);
    MaterialPropertyBlock grey;
    grey.SetFloat("_GrayScale", 1);
    dead->SetPropertyBlock(grey);

    // A looping burst of coin sparkles.
    GameObject* fx = GameObject::Create("Coin Burst");
    fx->transform()->setPosition({1.4f, 0.8f, -0.2f});
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->duration = 1.2f;
    ps->looping = true;
    // No steady emission: the burst supplies all particles, 60 of them at 0.45 seconds into each
    // 1.2 second loop. The longest-lived ones last 1.2 seconds, so they fade just as the next
    // burst fires.
    ps->rateOverTime = 0;
    ps->bursts = {{0.45f, 60}};
    ps->shape = ParticleShape::Hemisphere;
    ps->radius = 0.2f;
    ps->startSpeed = {3, 5.5f};
    ps->startLifetime = {0.8f, 1.2f};
    ps->startSize = {0.25f, 0.45f};
    ps->startColor = {1.0f, 0.84f, 0.2f, 1};
    ps->randomColor = true;
    ps->startColor2 = {1.0f, 0.97f, 0.6f, 1};
    ps->gravityModifier = 1.2f;
    ps->colorOverLifetime = true;
    ps->endColor = {1, 0.6f, 0.2f, 0};
    ps->simulationSpace = ParticleSimulationSpace::World;

    // A small orb orbiting with a trail.
    GameObject* orb = Prim("Orb", PrimitiveType::Sphere, {0, 1, 0}, {0.3f, 0.3f, 0.3f},
                           std::make_shared<Material>(MaterialShader::Unlit, Color(0.6f, 1.0f, 1.0f)), true);
    // The orbiter sets the position outright, so the orb's starting point (0, 1, 0) is gone after
    // the first update.
    auto* orbit = orb->AddComponent<Orbiter>();
    orbit->centre = {0, 0, -2.6f};
    orbit->radius = 2.2f;
    auto* trail = orb->AddComponent<TrailRenderer>();
    // At 2.5 radians per second, 0.7 seconds of trail covers 1.75 radians, a little over a quarter
    // of the circle.
    trail->time = 0.7f;
    trail->startWidth = 0.28f;
    trail->endWidth = 0;
    trail->startColor = {0.5f, 1.0f, 1.0f, 0.9f};
    trail->endColor = {0.3f, 0.5f, 1.0f, 0};

    // UI: a top bar with the level and coins, a play button at the bottom.
    GameObject* canvasGo = CreateUIObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    GameObject* bar = CreateUIObject("Top Bar", canvasGo->transform());
    // The cast is unchecked and relies on CreateUIObject giving its objects a RectTransform; an
    // object made with GameObject::Create must not be treated this way.
    auto* barRt = static_cast<RectTransform*>(bar->transform());
    barRt->setAnchorMin({0, 1});
    barRt->setAnchorMax({1, 1});
    barRt->setPivot({0.5f, 1});
    // The anchors span the top edge, so a width of 0 means exactly as wide as the canvas, while
    // 170 is the real height. The pivot at the top makes the bar hang downwards.
    barRt->setSizeDelta({0, 170});
    barRt->setAnchoredPosition({0, 0});
    bar->AddComponent<Image>()->color = {0.08f, 0.1f, 0.2f, 0.65f};

    GameObject* level = CreateUIObject("Level", bar->transform());
    auto* levelRt = static_cast<RectTransform*>(level->transform());
    levelRt->setAnchorMin({0, 0});
    levelRt->setAnchorMax({1, 1});
    levelRt->setSizeDelta({-80, 0});
    auto* levelText = level->AddComponent<Text>();
    levelText->text = "LEVEL 7";
    levelText->fontSize = 72;
    levelText->bold = true;
    levelText->alignment = TextAnchor::MiddleLeft;

    GameObject* coins = CreateUIObject("Coins", bar->transform());
    auto* coinsRt = static_cast<RectTransform*>(coins->transform());
    // The coins fill the same rectangle as the level text; only the left and right alignment keeps
    // the two apart.
    coinsRt->setAnchorMin({0, 0});
    coinsRt->setAnchorMax({1, 1});
    coinsRt->setSizeDelta({-80, 0});
    auto* coinsText = coins->AddComponent<Text>();
    coinsText->text = "1,250 <sprite name=coin>";
    coinsText->fontSize = 64;
    coinsText->alignment = TextAnchor::MiddleRight;
    coinsText->color = {1.0f, 0.9f, 0.4f, 1};

    GameObject* button = CreateUIObject("Play", canvasGo->transform());
    auto* btnRt = static_cast<RectTransform*>(button->transform());
    btnRt->setAnchorMin({0.5f, 0});
    btnRt->setAnchorMax({0.5f, 0});
    btnRt->setPivot({0.5f, 0});
    btnRt->setAnchoredPosition({0, 140});
    // Both anchors meet in one point here, so this is the full size of the button and not a
    // difference from its parent.
    btnRt->setSizeDelta({620, 170});
    auto* btnImage = button->AddComponent<Image>();
    btnImage->color = {1.0f, 0.55f, 0.15f, 1};
    try {
        // The sprite comes first: if it cannot be loaded, the image type stays as it was and the
        // button remains a plain coloured one.
        btnImage->SetSprite("rounded");
        btnImage->type = Image::Type::Sliced;
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("Demo: no rounded sprite: ") + e.what());
    }
    GameObject* label = CreateUIObject("Label", button->transform());
    auto* labelRt = static_cast<RectTransform*>(label->transform());
    labelRt->setAnchorMin({0, 0});
    labelRt->setAnchorMax({1, 1});
    labelRt->setSizeDelta({0, 0});
    auto* labelText = label->AddComponent<Text>();
    labelText->text = "TAP TO PLAY";
    labelText->fontSize = 70;
    labelText->bold = true;
    labelText->alignment = TextAnchor::MiddleCenter;
}

}  // namespace

// Exit codes: 0 for success, 1 when the window, the scene or the screenshot fails, 2 for bad
// arguments.
int main(int argc, char** argv) {
    // Also selects the mode: while it is empty the program runs in a window until closed.
    std::string shot;
    int frames = 50;
    WindowSettings settings;
    for (int i = 1; i < argc; ++i) {
        // An option without its value falls through to the usage message, as does a size that does
        // not give both numbers.
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) shot = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc &&
                 std::sscanf(argv[i + 1], "%dx%d", &settings.width, &settings.height) == 2) ++i;
        else {
            std::fprintf(stderr, "usage: render_demo [--screenshot file.png] [--frames N] [--size WxH]\n");
            return 2;
        }
    }

    // The world keeps its fixed step for screenshots, so the scene's timing does not depend on the
    // machine's speed; only the interactive window gets the real clock.
    World world(WorldOptions{false, 1.0 / 60.0});
    if (shot.empty()) world.SetClock(std::make_unique<RealClock>());
    WindowSystem* window = nullptr;
    try {
        window = &WindowSystem::Open(world, settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_demo: %s\n", e.what());
        return 1;
    }
    std::printf("render_demo: %s\n", window->rendererName().c_str());
    try {
        BuildScene();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_demo: building the scene failed: %s\n", e.what());
        return 1;
    }

    if (!shot.empty()) {
        // The default 50 frames at 1/60 second reach about 0.83 seconds: the coin burst at 0.45 is
        // in the picture, the first camera kick at 1.5 is not. More than 90 frames are needed to
        // catch that.
        world.RunFrames(frames);
        return window->TakeScreenshot(shot) ? 0 : 1;
    }
    while (!world.quitRequested()) world.Step();
    return 0;
}
