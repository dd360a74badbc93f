#pragma once
// The hole's ground: the square from (-groundWidth, 0, -groundWidth) to (groundWidth, 0,
// groundWidth) with a regular opening of circleN corners around the hole (circumradius
// size / 2, first corner straight ahead, +z). Rebuilt every physics step and used both as the
// mesh collider and as the drawn floor of the play area (the maps draw nothing inside their
// fence). What fits through the opening falls; nothing else decides.
//
// The mesh is written in this object's local space, so it may sit under the moving hole: the
// drawn opening then follows the hole between steps.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/graphics/GroundWithOpening.h"

namespace engine {
class Mesh;
class MeshCollider;
class MeshFilter;
}  // namespace engine
class Hole;

// A triangle list in world space, filled without allocating once its buffers have grown.
using HoleGroundShape = engine::GroundMesh;

class HoleGenerator : public engine::Component {
    ENGINE_COMPONENT(HoleGenerator)
public:
    int circleN = 10;                                // corners of the opening, at least 3
    float groundWidth = 100;                         // half-width of the square, world units
    engine::Ref<::Hole> hole;                        // found among the parents when unset
    engine::Ref<engine::MeshFilter> meshFilter;      // the drawn floor (on this object when unset)
    engine::Ref<engine::MeshCollider> meshCollider;  // the collider (on this object when unset)
    // Take the floor's material from the shown map's part of this name (its land), so the
    // floor inside the fence matches the land around it; empty keeps the own material.
    std::string floorFromMapPart = "Land";

    // The square with the opening around `centre` (kept inside the square) of circumradius
    // `radius`. Every triangle faces up.
    static void BuildGround(HoleGroundShape& out, engine::Vector3 centre, float radius, int corners,
                            float halfWidth);

    // Rebuilds the ground around the hole now and clears its RequestDrawHole.
    void Rebuild();
    const HoleGroundShape& shape() const { return world_; }

    static void Reflect(engine::TypeBuilder<HoleGenerator>& t);
    // Throws for circleN below 3 or a groundWidth that is not positive.
    void Awake() override;
    void Start() override;
    void FixedUpdate() override { Rebuild(); }

private:
    void TakeFloorFromMap();
    HoleGroundShape world_;
    std::vector<engine::Vector3> local_;
    std::vector<engine::Vector3> drawn_;  // the vertices the display mesh has
    std::shared_ptr<engine::Mesh> mesh_;
};
