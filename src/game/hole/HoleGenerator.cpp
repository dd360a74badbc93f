#include "game/hole/HoleGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/MeshCollider.h"
#include "game/flow/GameController.h"
#include "game/hole/Hole.h"
#include "game/level/HoleMap.h"
#include "game/level/HoleMapManager.h"

ENGINE_REGISTER_TYPE(HoleGenerator)

void HoleGenerator::Reflect(engine::TypeBuilder<HoleGenerator>& t) {
    t.Field("circleN", &HoleGenerator::circleN)
        .Field("groundWidth", &HoleGenerator::groundWidth)
        .Field("hole", &HoleGenerator::hole)
        .Field("meshFilter", &HoleGenerator::meshFilter)
        .Field("meshCollider", &HoleGenerator::meshCollider)
        .Field("floorFromMapPart", &HoleGenerator::floorFromMapPart);
}

using engine::Vector3;

namespace {
constexpr float kTwoPi = 2 * engine::Mathf::PI;

float AngleAround(const Vector3& centre, const Vector3& p) {
    const float a = std::atan2(p.x - centre.x, p.z - centre.z);
    return a < 0 ? a + kTwoPi : a;
}

void AddUpFacing(std::vector<int>& tris, const std::vector<Vector3>& v, int a, int b, int c) {
    const Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (n.y >= 0)
        tris.insert(tris.end(), {a, b, c});
    else
        tris.insert(tris.end(), {a, c, b});
}
}  // namespace

// The ring between the opening and the square is cut along the rays from the centre through
// each corner of the opening. Each wedge between two rays is convex, so it is a fan from the
// opening's corner over the square's border (the border points of both rays and the square
// corners between them), closed by the triangle back to the next corner of the opening.
void HoleGenerator::BuildGround(HoleGroundShape& out, Vector3 centre, float radius, int corners,
                                float halfWidth) {
    out.vertices.clear();
    out.triangles.clear();
    const float margin = std::min(radius * 1.01f, halfWidth);
    centre.x = std::clamp(centre.x, -halfWidth + margin, halfWidth - margin);
    centre.z = std::clamp(centre.z, -halfWidth + margin, halfWidth - margin);
    centre.y = 0;
    const float step = kTwoPi / static_cast<float>(corners);

    // Vertices: opening corners [0, n), border points [n, 2n), square corners [2n, 2n + 4).
    for (int i = 0; i < corners; ++i) {
        const float a = step * static_cast<float>(i);
        out.vertices.push_back(centre + Vector3(std::sin(a), 0, std::cos(a)) * radius);
    }
    for (int i = 0; i < corners; ++i) {
        const float a = step * static_cast<float>(i);
        const Vector3 d(std::sin(a), 0, std::cos(a));
        float t = 1e30f;
        if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? halfWidth : -halfWidth) - centre.x) / d.x);
        if (std::fabs(d.z) > 1e-6f) t = std::min(t, ((d.z > 0 ? halfWidth : -halfWidth) - centre.z) / d.z);
        out.vertices.push_back(centre + d * t);
    }
    const std::array<Vector3, 4> square{Vector3(halfWidth, 0, halfWidth), Vector3(halfWidth, 0, -halfWidth),
                                        Vector3(-halfWidth, 0, -halfWidth),
                                        Vector3(-halfWidth, 0, halfWidth)};
    std::array<float, 4> squareAngle{};
    for (int k = 0; k < 4; ++k) {
        out.vertices.push_back(square[k]);
        squareAngle[k] = AngleAround(centre, square[k]);
    }

    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        // The square corners strictly inside this wedge, in angular order (at most two).
        std::array<std::pair<float, int>, 4> inside{};
        int count = 0;
        for (int k = 0; k < 4; ++k)
            if (squareAngle[k] > a0 && squareAngle[k] < a1)
                inside[count++] = {squareAngle[k], 2 * corners + k};
        std::sort(inside.begin(), inside.begin() + count);

        int previous = corners + i;
        for (int k = 0; k < count; ++k) {
            AddUpFacing(out.triangles, out.vertices, i, previous, inside[k].second);
            previous = inside[k].second;
        }
        AddUpFacing(out.triangles, out.vertices, i, previous, corners + j);
        AddUpFacing(out.triangles, out.vertices, i, corners + j, j);
    }
}

void HoleGenerator::Awake() {
    if (circleN < 3)
        throw std::runtime_error("HoleGenerator on '" + name() + "': circleN must be at least 3, got " +
                                 std::to_string(circleN));
    if (!(groundWidth > 0))
        throw std::runtime_error("HoleGenerator on '" + name() + "': groundWidth must be positive, got " +
                                 std::to_string(groundWidth));
    if (!hole) hole = engine::Ref<::Hole>(gameObject()->GetComponentInParent<::Hole>(true));
    if (!meshFilter) meshFilter = engine::Ref<engine::MeshFilter>(GetComponent<engine::MeshFilter>());
    if (!meshCollider) meshCollider = engine::Ref<engine::MeshCollider>(GetComponent<engine::MeshCollider>());
    if (engine::MeshFilter* filter = meshFilter.get()) {
        mesh_ = std::make_shared<engine::Mesh>();
        mesh_->name = "HoleGround";
        filter->setMesh(mesh_);
    }
}

void HoleGenerator::Start() {
    TakeFloorFromMap();
    Rebuild();
}

void HoleGenerator::TakeFloorFromMap() {
    if (floorFromMapPart.empty()) return;
    auto* renderer = GetComponent<engine::MeshRenderer>();
    const GameController* gc = GameController::Instance();
    const HoleMapManager* maps = gc ? gc->HoleMapManager.get() : nullptr;
    if (!renderer || !maps) return;
    for (const auto& m : maps->maps) {
        if (!m || !m->gameObject()->activeInHierarchy()) continue;
        const engine::Transform* part = m->transform()->Find(floorFromMapPart);
        const engine::GameObject* go = part ? part->gameObject() : nullptr;
        if (const auto* land = go ? go->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr)
            if (auto material = land->sharedMaterial()) renderer->setSharedMaterial(material);
        return;
    }
}

void HoleGenerator::Rebuild() {
    ::Hole* h = hole.get();
    if (!h) return;
    BuildGround(world_, h->transform()->position(), h->CurrentSize() * 0.5f, circleN, groundWidth);

    const engine::Transform* self = transform();
    local_.resize(world_.vertices.size());
    for (size_t i = 0; i < local_.size(); ++i) local_[i] = self->InverseTransformPoint(world_.vertices[i]);
    if (engine::MeshCollider* collider = meshCollider.get()) collider->SetMesh(local_, world_.triangles);

    if (mesh_ && local_ != drawn_) {
        drawn_ = local_;
        mesh_->SetVertices(local_);
        mesh_->SetNormals(std::vector<Vector3>(local_.size(), Vector3(0, 1, 0)));
        mesh_->SetTriangles(std::vector<uint32_t>(world_.triangles.begin(), world_.triangles.end()));
    }
    h->RequestDrawHole = false;
}
