#include "game/hole/HoleGenerator.h"

#include <algorithm>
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

// The opening never crosses the square's edge: the hole is kept on its map, but a hole wider
// than the ground would otherwise fold the wedges over.
void HoleGenerator::BuildGround(HoleGroundShape& out, Vector3 centre, float radius, int corners,
                                float halfWidth) {
    const float margin = std::min(radius * 1.01f, halfWidth);
    centre.x = std::clamp(centre.x, -halfWidth + margin, halfWidth - margin);
    centre.z = std::clamp(centre.z, -halfWidth + margin, halfWidth - margin);
    engine::BuildGroundWithOpening(out, centre, radius, corners, halfWidth);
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
        // Mostly only the vertices move: the normals and the triangles are set when they change.
        if (mesh_->normals().size() != local_.size())
            mesh_->SetNormals(std::vector<Vector3>(local_.size(), Vector3(0, 1, 0)));
        const auto& drawnTriangles = mesh_->triangles();
        if (!std::equal(drawnTriangles.begin(), drawnTriangles.end(), world_.triangles.begin(), world_.triangles.end(),
                        [](uint32_t a, int b) { return a == static_cast<uint32_t>(b); }))
            mesh_->SetTriangles(std::vector<uint32_t>(world_.triangles.begin(), world_.triangles.end()));
    }
    h->RequestDrawHole = false;
}
