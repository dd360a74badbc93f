#pragma once
// The developer sandbox (--sandbox): a ground whose opening follows the arrow keys or the
// joystick, balls of several sizes that drop through when they fit, navigation agents walking
// around an obstacle, a button and a joystick. A place to look at the engine's facilities.
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/graphics/GroundWithOpening.h"

namespace engine {
class Joystick;
class MeshCollider;
class MeshFilter;
class Text;
class Button;
}  // namespace engine

// Rebuilds its ground mesh (display and collider) around the opening every physics step.
class SandboxGround : public engine::Component {
    ENGINE_COMPONENT(SandboxGround)
public:
    float openingRadius = 1.2f;  // world units to the opening's corners
    int corners = 10;
    float halfWidth = 8;
    float speed = 6;  // world units per second
    engine::Ref<engine::Joystick> joystick;
    engine::Vector3 opening{0, 0, 0};

    static void Reflect(engine::TypeBuilder<SandboxGround>& t);
    void Awake() override;
    void FixedUpdate() override;

private:
    void Rebuild();
    engine::GroundMesh mesh_;
};

// Keeps `count` balls of several sizes dropping on the ground; counts those that fell through.
class SandboxBalls : public engine::Component {
    ENGINE_COMPONENT(SandboxBalls)
public:
    int count = 24;
    float area = 7;                      // half-width of the drop area
    std::vector<float> radii{0.3f, 0.5f, 0.8f, 1.1f, 1.5f};
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> resetButton;
    int fallen = 0;

    static void Reflect(engine::TypeBuilder<SandboxBalls>& t);
    void Start() override;
    void Update() override;
    void ResetBalls();

private:
    engine::GameObject* Spawn(float radius);
    void Place(engine::GameObject* ball);
    std::vector<engine::Ref<engine::GameObject>> balls_;
};

// Spawns `count` agents that walk between random points of their navmesh.
class SandboxWalkers : public engine::Component {
    ENGINE_COMPONENT(SandboxWalkers)
public:
    int count = 50;
    engine::Vector2 areaHalfSize{7, 7};  // around this object

    static void Reflect(engine::TypeBuilder<SandboxWalkers>& t);
    void Start() override;
    void Update() override;

private:
    engine::Vector3 RandomPoint() const;
    std::vector<engine::Ref<engine::GameObject>> walkers_;
};
