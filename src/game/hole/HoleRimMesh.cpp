/*
 * Builds the tube and its floor once, in Awake, and hands the mesh to the MeshFilter on the same
 * object. Each segment adds two wall triangles and one floor triangle through a helper that fixes
 * their winding and normals.
 */
#include "game/hole/HoleRimMesh.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

ENGINE_REGISTER_TYPE(HoleRimMesh)

using engine::Vector3;

void HoleRimMesh::Awake() {
    // Written as !(depth > 0) so that a NaN depth is refused too.
    if (segments < 3 || !(depth > 0))
        throw std::runtime_error("HoleRimMesh on '" + name() +
                                 "': needs at least 3 segments and a positive depth, got " +
                                 std::to_string(segments) + " and " + std::to_string(depth));
    auto* filter = GetComponent<engine::MeshFilter>();
    if (!filter) throw std::runtime_error("HoleRimMesh on '" + name() + "' needs a MeshFilter on its object");

    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<uint32_t> tris;
    auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 want) {
        // Swapping two corners turns round a triangle wound against the wanted normal, so callers
        // may pass corners in either order.
        if (glm::dot(glm::cross(b - a, c - a), want) < 0) std::swap(b, c);
        const auto base = static_cast<uint32_t>(v.size());
        // Corners are not shared between triangles, which keeps each face flat shaded: 10 segments
        // give 30 triangles and 90 vertices.
        for (const Vector3& p : {a, b, c}) {
            v.push_back(p);
            n.push_back(want);
        }
        tris.insert(tris.end(), {base, base + 1, base + 2});
    };
    const float step = 2 * engine::Mathf::PI / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        // Sine goes to x and cosine to z, so angle 0 lies on +z; the factor 0.5 makes the diameter
        // 1.
        const Vector3 r0(std::sin(a0) * 0.5f, 0, std::cos(a0) * 0.5f),
            r1(std::sin(a1) * 0.5f, 0, std::cos(a1) * 0.5f);
        const Vector3 down(0, -depth, 0);
        // The sum of the two corners points at the middle of the side. With 2 segments they would
        // cancel out and leave nothing to normalise, hence the minimum of 3.
        const Vector3 inward = -glm::normalize(r0 + r1);
        face(r0, r1, r1 + down, inward);
        face(r0, r1 + down, r0 + down, inward);
        face(down, r0 + down, r1 + down, Vector3(0, 1, 0));
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "HoleRim";
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetTriangles(std::move(tris));
    filter->setMesh(mesh);
}
