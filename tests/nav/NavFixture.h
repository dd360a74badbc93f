#pragma once
// Arenas of boxes, agents and frame-by-frame tracking for the navigation tests.
#include <functional>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavBoxSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavWorld.h"

namespace nav_testing {

using engine::Vector3;

struct Box {
    Vector3 center, size;
    // Whether p (its xz) is inside the box seen from above.
    bool ContainsXZ(const Vector3& p) const {
        return std::abs(p.x - center.x) < size.x * 0.5f && std::abs(p.z - center.z) < size.z * 0.5f;
    }
};

class NavTest : public testing_support::WorldTest {
protected:
    // A surface over a flat floor whose top is at y = 0.
    engine::NavMeshSurface* Arena(Vector3 floorSize = {20, 1, 20}, Vector3 floorCenter = {0, 0, 0}) {
        arena = Create("Arena");
        surface = arena->AddComponent<engine::NavMeshSurface>();
        AddBox("Floor", {floorCenter.x, floorCenter.y - floorSize.y * 0.5f, floorCenter.z}, floorSize, true);
        return surface;
    }
    engine::NavBoxSource* AddBox(const std::string& name, Vector3 center, Vector3 size, bool walkable) {
        auto* go = Create(name, arena->transform());
        auto* box = go->AddComponent<engine::NavBoxSource>();
        box->center = center;
        box->size = size;
        box->walkable = walkable;
        return box;
    }
    // A 2 m tall obstacle standing on the floor.
    Box Obstacle(const std::string& name, Vector3 center, Vector3 footprint) {
        AddBox(name, {center.x, 1.0f, center.z}, {footprint.x, 2.0f, footprint.z}, false);
        return Box{{center.x, 0, center.z}, footprint};
    }
    engine::NavMeshAgent* Agent(const std::string& name, Vector3 pos) {
        auto* go = Create(name);
        go->transform()->setPosition(pos);
        return go->AddComponent<engine::NavMeshAgent>();
    }
    engine::NavWorld& Nav() { return world->System<engine::NavWorld>(); }
    static Vector3 Pos(engine::NavMeshAgent* a) { return a->transform()->position(); }
    static float FlatDistance(Vector3 a, Vector3 b) {
        a.y = b.y = 0;
        return glm::length(a - b);
    }
    // Runs frames, calling `each` after every one, until `done` holds; false on time-out.
    bool Track(const std::function<bool()>& done, const std::function<void()>& each, double maxSeconds) {
        const int frames = static_cast<int>(maxSeconds * 60);
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            each();
            if (done()) return true;
        }
        return false;
    }

    engine::GameObject* arena = nullptr;
    engine::NavMeshSurface* surface = nullptr;
};

}  // namespace nav_testing
