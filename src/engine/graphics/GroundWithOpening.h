#pragma once
// A flat square ground (y = 0) with a regular polygonal opening, as a triangle list: the
// shape the hole's ground has (rebuilt every physics step, so it allocates nothing once its
// vectors have grown). Each corner of the opening is joined to the square's border
// along the ray from the opening's centre, which cuts the ring into convex pieces.
#include <algorithm>
#include <array>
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
// to its corners. The square spans [-halfWidth, halfWidth] on x and z. Every triangle faces
// up (+y).
inline void BuildGroundWithOpening(GroundMesh& m, engine::Vector3 center, float radius, int corners = 10,
                                   float halfWidth = 100) {
    using engine::Vector3;
    constexpr float kTwoPi = 2 * engine::Mathf::PI;
    m.vertices.clear();
    m.triangles.clear();
    center.y = 0;
    const float step = kTwoPi / static_cast<float>(corners);
    auto angleAround = [&](const Vector3& p) {
        const float a = std::atan2(p.x - center.x, p.z - center.z);
        return a < 0 ? a + kTwoPi : a;
    };
    auto addUpFacing = [&](int a, int b, int c) {
        const Vector3 n = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        if (n.y >= 0)
            m.triangles.insert(m.triangles.end(), {a, b, c});
        else
            m.triangles.insert(m.triangles.end(), {a, c, b});
    };

    // Vertices: opening corners [0, n), border points [n, 2n), square corners [2n, 2n + 4).
    for (int i = 0; i < corners; ++i) {
        const float a = step * static_cast<float>(i);
        m.vertices.push_back(center + Vector3(std::sin(a), 0, std::cos(a)) * radius);
    }
    for (int i = 0; i < corners; ++i) {
        const float a = step * static_cast<float>(i);
        const Vector3 d(std::sin(a), 0, std::cos(a));
        float t = 1e30f;
        if (std::fabs(d.x) > 1e-6f) t = std::min(t, ((d.x > 0 ? halfWidth : -halfWidth) - center.x) / d.x);
        if (std::fabs(d.z) > 1e-6f) t = std::min(t, ((d.z > 0 ? halfWidth : -halfWidth) - center.z) / d.z);
        m.vertices.push_back(center + d * t);
    }
    const std::array<Vector3, 4> square{Vector3(halfWidth, 0, halfWidth), Vector3(halfWidth, 0, -halfWidth),
                                        Vector3(-halfWidth, 0, -halfWidth), Vector3(-halfWidth, 0, halfWidth)};
    std::array<float, 4> squareAngle{};
    for (int k = 0; k < 4; ++k) {
        m.vertices.push_back(square[k]);
        squareAngle[k] = angleAround(square[k]);
    }

    // Each wedge between two rays is convex: a fan from the opening's corner over the border
    // (both rays' border points and the square corners between them), closed by the triangle
    // back to the next corner of the opening.
    for (int i = 0; i < corners; ++i) {
        const int j = (i + 1) % corners;
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        std::array<std::pair<float, int>, 4> inside{};  // square corners strictly inside, at most two
        int count = 0;
        for (int k = 0; k < 4; ++k)
            if (squareAngle[k] > a0 && squareAngle[k] < a1) inside[count++] = {squareAngle[k], 2 * corners + k};
        std::sort(inside.begin(), inside.begin() + count);

        int previous = corners + i;
        for (int k = 0; k < count; ++k) {
            addUpFacing(i, previous, inside[k].second);
            previous = inside[k].second;
        }
        addUpFacing(i, previous, corners + j);
        addUpFacing(i, corners + j, j);
    }
}

}  // namespace engine
