#include "engine/nav/NavBoxSource.h"

#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER_TYPE(NavBoxSource)

void NavBoxSource::CollectTriangles(std::vector<Vector3>& verts, std::vector<int>& tris) const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Vector3 h = glm::abs(size) * 0.5f;
    const int base = static_cast<int>(verts.size());
    // Corner i has x = bit 0, y = bit 1, z = bit 2 (set = +half).
    for (int i = 0; i < 8; ++i) {
        Vector3 local = center + Vector3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
        verts.push_back(Vector3(m * Vector4(local, 1.0f)));
    }
    // Outward-wound quads (two triangles each): -x, +x, -y, +y, -z, +z.
    static const int kQuads[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    // A mirroring scale flips the winding.
    const bool mirrored = glm::determinant(Matrix4x4(m)) < 0;
    for (const auto& q : kQuads) {
        int a = base + q[0], b = base + q[1], c = base + q[2], d = base + q[3];
        if (mirrored) std::swap(b, d);
        tris.insert(tris.end(), {a, b, c, a, c, d});
    }
}

}  // namespace engine
