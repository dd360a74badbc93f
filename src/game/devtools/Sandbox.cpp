/*
 * Three independent demos that meet only through physics and navigation. The ground moves its
 * opening from the input and rebuilds one mesh for both display and collider; the balls are
 * spawned once and dropped again whenever they sink far enough; the walkers bake a navmesh, then
 * get a new random goal each time they arrive.
 */
#include "game/devtools/Sandbox.h"

#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"

using namespace engine;

// ---------------------------------------------------------------------------- ground
void SandboxGround::Reflect(TypeBuilder<SandboxGround>& t) {
    t.Field("openingRadius", &SandboxGround::openingRadius)
        .Field("corners", &SandboxGround::corners)
        .Field("halfWidth", &SandboxGround::halfWidth)
        .Field("speed", &SandboxGround::speed)
        .Field("joystick", &SandboxGround::joystick);
}

// Builds the mesh at once, so there is a ground before the first FixedUpdate.
void SandboxGround::Awake() { Rebuild(); }

void SandboxGround::FixedUpdate() {
    Vector2 d(0, 0);
    if (Input::GetKey(KeyCode::LeftArrow)) d.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow)) d.x += 1;
    if (Input::GetKey(KeyCode::UpArrow)) d.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) d.y -= 1;
    if (joystick) d += joystick->Direction();
    // Keys and joystick add up, so only a sum longer than 1 is cut back: Right and Up give (1, 1),
    // which becomes about (0.71, 0.71), no faster than one key. A slight joystick tilt keeps its
    // shorter length and moves slower.
    if (glm::length(d) > 1) d = glm::normalize(d);
    // Keeps the whole opening on the ground with half a unit to spare: 8 - 1.2 - 0.5 = 6.3 with
    // the defaults. The clamps need this to be zero or more, so halfWidth must be at least
    // openingRadius + 0.5.
    float limit = halfWidth - openingRadius - 0.5f;
    opening.x = std::clamp(opening.x + d.x * speed * Time::deltaTime(), -limit, limit);
    opening.z = std::clamp(opening.z + d.y * speed * Time::deltaTime(), -limit, limit);
    Rebuild();
}

void SandboxGround::Rebuild() {
    BuildGroundWithOpening(mesh_, opening, openingRadius, corners, halfWidth);
    // Collider and display are fed from the same vertices, so things fall exactly where the
    // opening is seen.
    if (auto* mc = GetComponent<MeshCollider>()) mc->SetMesh(mesh_.vertices, mesh_.triangles);
    if (auto* mf = GetComponent<MeshFilter>()) {
        Mesh* m = mf->mesh();
        m->SetVertices(mesh_.vertices);
        m->SetTriangles(std::vector<uint32_t>(mesh_.triangles.begin(), mesh_.triangles.end()));
        m->RecalculateNormals();
    }
}

// ---------------------------------------------------------------------------- balls
void SandboxBalls::Reflect(TypeBuilder<SandboxBalls>& t) {
    t.Field("count", &SandboxBalls::count)
        .Field("area", &SandboxBalls::area)
        .Field("radii", &SandboxBalls::radii)
        .Field("label", &SandboxBalls::label)
        .Field("resetButton", &SandboxBalls::resetButton);
}

void SandboxBalls::Start() {
    if (resetButton) resetButton->onClick.AddListener([this] { ResetBalls(); });
    // Radii are dealt out in turn: with five radii and 24 balls the last one, i = 23, gets
    // radii[3]. An empty list gives every ball 0.5.
    for (int i = 0; i < count; ++i) balls_.emplace_back(Spawn(radii.empty() ? 0.5f : radii[i % radii.size()]));
}

GameObject* SandboxBalls::Spawn(float radius) {
    static const char* colours[] = {"Sandbox/BallRed", "Sandbox/BallBlue", "Sandbox/BallYellow", "Sandbox/BallGreen",
                                    "Sandbox/BallPurple"};
    // Recovers the radius's place in the list so that each size has its own colour. The exact
    // float comparison works because Start passes a value copied from that list; with duplicates
    // the last match wins, and with an empty list the kind stays 0.
    size_t kind = 0;
    for (size_t i = 0; i < radii.size(); ++i)
        if (radii[i] == radius) kind = i;
    GameObject* ball = Prefab::Instantiate(colours[kind % 5], transform());
    // The scale is a diameter: radius 0.3 becomes scale 0.6.
    ball->transform()->setLocalScale(Vector3(radius * 2));
    Place(ball);
    return ball;
}

void SandboxBalls::Place(GameObject* ball) {
    ball->transform()->setPosition(
        transform()->position() + Vector3(Random::Range(-area, area), Random::Range(3.0f, 9.0f), Random::Range(-area, area)));
    // Without this a ball that fell through would keep its falling speed and spin when dropped
    // again.
    if (auto* rb = ball->GetComponent<Rigidbody>()) {
        rb->setVelocity(Vector3(0));
        rb->setAngularVelocity(Vector3(0));
    }
}

void SandboxBalls::ResetBalls() {
    for (auto& b : balls_)
        if (b) Place(b.get());
    fallen = 0;
}

void SandboxBalls::Update() {
    for (auto& b : balls_) {
        // The threshold lies below the ground, so a ball resting on it is not counted. Placing the
        // ball above again in the same pass keeps one fall from counting twice.
        if (!b || b->transform()->position().y > -6) continue;
        ++fallen;
        Place(b.get());  // through the opening: drop it again from above
    }
    if (label) label->text = "Swallowed: " + std::to_string(fallen);
}

// ---------------------------------------------------------------------------- walkers
void SandboxWalkers::Reflect(TypeBuilder<SandboxWalkers>& t) {
    t.Field("count", &SandboxWalkers::count).Field("areaHalfSize", &SandboxWalkers::areaHalfSize);
}

// Varies only x and z; the height stays that of this object.
Vector3 SandboxWalkers::RandomPoint() const {
    return transform()->position() +
           Vector3(Random::Range(-areaHalfSize.x, areaHalfSize.x), 0, Random::Range(-areaHalfSize.y, areaHalfSize.y));
}

void SandboxWalkers::Start() {
    // The navmesh has to exist before the walkers are made, since their agents join it as they
    // wake.
    if (auto* surface = GetComponent<NavMeshSurface>()) surface->BuildNavMesh();
    for (int i = 0; i < count; ++i) {
        // Start along the left and right edges, clear of the obstacle in the middle; placed
        // before the agent wakes so it joins the crowd on the mesh.
        float side = i % 2 ? -1.0f : 1.0f;
        // Even walkers start on the positive x side, odd ones on the negative: 7 * 0.85 = 5.95
        // units out with the default area.
        Vector3 at = transform()->position() +
                     Vector3(side * areaHalfSize.x * 0.85f, 0, Random::Range(-areaHalfSize.y, areaHalfSize.y));
        GameObject* w = Prefab::Instantiate(i % 2 ? "Sandbox/WalkerBlue" : "Sandbox/WalkerRed", at, Quaternion(1, 0, 0, 0),
                                            transform());
        walkers_.emplace_back(w);
    }
}

void SandboxWalkers::Update() {
    for (auto& w : walkers_) {
        if (!w) continue;
        auto* agent = w->GetComponent<NavMeshAgent>();
        if (!agent || !agent->isOnNavMesh()) continue;
        // Counts as arrived a little outside the stopping distance, so an agent that halts just
        // short of its goal still gets a new one.
        if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance + 0.1f) agent->SetDestination(RandomPoint());
    }
}

ENGINE_REGISTER_TYPE(SandboxGround)
ENGINE_REGISTER_TYPE(SandboxBalls)
ENGINE_REGISTER_TYPE(SandboxWalkers)
