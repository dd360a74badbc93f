/*
 * Answers point and overlap tests by deriving a low and a high corner from centre and size on each
 * call. Sizes must not be negative, or the corners swap and Contains rejects every point.
 */
#pragma once
// An axis-aligned box by centre and size; faces count as inside.
#include "engine/core/Math.h"

namespace Tavo::QuadTree {

struct Bounds {
    engine::Vector3 center{0, 0, 0};
    engine::Vector3 size{0, 0, 0};

    Bounds() = default;
    Bounds(const engine::Vector3& center, const engine::Vector3& size) : center(center), size(size) {}

    engine::Vector3 extents() const { return size * 0.5f; }
    engine::Vector3 min() const { return center - extents(); }
    engine::Vector3 max() const { return center + extents(); }

    bool Contains(const engine::Vector3& p) const {
        engine::Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes must meet on all three axes; spans 0 to 2 and 2 to 4 touch at 2 and count.
    bool Intersects(const Bounds& o) const {
        engine::Vector3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
        return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z &&
               hi.z >= olo.z;
    }
};

}  // namespace Tavo::QuadTree
