#pragma once
// A flat square ground (y = 0) with a regular polygonal opening, as a triangle list: the
// shape the hole's ground has (rebuilt every physics step, so it allocates nothing once its
// vectors have grown). Each corner of the opening is joined to the square's border
// along the ray from the opening's centre, which cuts the ring into convex pieces.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct GroundMesh {
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
};

// The opening's first corner lies straight ahead (+z) of `center`; `radius` is the distance
// to its corners. The square spans [-halfWidth, halfWidth] on x and z.
inline void BuildGroundWithOpening(GroundMesh& m, engine::Vector3 center, float radius, int corners = 10,
                                   float halfWidth = 100) {
    using engine::Vector3;
    const float step = 2 * engine::Mathf::PI / static_cast<float>(corners);
    m.vertices.clear();
    m.triangles.clear();
    auto dirOf = [](float a) { return Vector3(std::sin(a), 0, std::cos(a)); };
    auto angleOf = [&](Vector3 p) {
        float a = std::atan2(p.x - center.x, p.z - center.z);
        return a < 0 ? a + 2 * engine::Mathf::PI : a;
    };
    // Inner corners 0..n-1, border points n..2n-1, square corners 2n..2n+3.
    for (int i = 0; i < corners; ++i) m.vertices.push_back(center + dirOf(step * i) * radius);
    for (int i = 0; i < corners; ++i) {
        Vector3 d = dirOf(step * i);
        float t = 1e9f;
        if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? halfWidth : -halfWidth) - center.x) / d.x);
        if (std::fabs(d.z) > 1e-6f) t = std::min(t, ((d.z > 0 ? halfWidth : -halfWidth) - center.z) / d.z);
        m.vertices.push_back(center + d * t);
    }
    const Vector3 squareCorners[4] = {{halfWidth, 0, halfWidth}, {halfWidth, 0, -halfWidth}, {-halfWidth, 0, -halfWidth},
                                      {-halfWidth, 0, halfWidth}};
    for (auto& k : squareCorners) m.vertices.push_back(k);
    for (int i = 0; i < corners; ++i) {
        int j = (i + 1) % corners;
        float a0 = step * i, a1 = step * (i + 1);
        // The border between the two rays, in angular order: square corners strictly inside.
        std::vector<std::pair<float, int>> chain;
        for (int k = 0; k < 4; ++k) {
            float a = angleOf(squareCorners[k]);
            if (a <= a0) a += 2 * engine::Mathf::PI;
            if (a > a0 && a < a1) chain.emplace_back(a, 2 * corners + k);
        }
        std::sort(chain.begin(), chain.end());
        std::vector<int> outer{corners + i};
        for (auto& [a, idx] : chain) outer.push_back(idx);
        outer.push_back(corners + j);
        // Fan from inner corner i over the border, then close on inner corner j.
        for (size_t k = 0; k + 1 < outer.size(); ++k) m.triangles.insert(m.triangles.end(), {i, outer[k], outer[k + 1]});
        m.triangles.insert(m.triangles.end(), {i, corners + j, j});
    }
}

}  // namespace engine
