#pragma once
// The six clip planes of a view-projection, in world space, for culling what is off screen.
#include <glm/gtc/matrix_access.hpp>

#include "engine/core/Math.h"

namespace engine {

struct Frustum {
    Vector4 planes[6];  // xyz the unit normal pointing inside, w the offset

    static Frustum FromViewProjection(const Matrix4x4& viewProj) {
        Frustum f;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const Vector4 p = glm::row(viewProj, 3) + (side ? -1.0f : 1.0f) * glm::row(viewProj, axis);
                f.planes[axis * 2 + side] = p / glm::length(Vector3(p));
            }
        return f;
    }
    // False only when the whole sphere is outside one plane (a sphere near a corner may pass).
    bool MayContain(const Vector3& center, float radius) const {
        const Vector4 c(center, 1.0f);
        for (const Vector4& p : planes)
            if (glm::dot(p, c) < -radius) return false;
        return true;
    }
};

}  // namespace engine
