#pragma once
#include "engine/core/Math.h"

namespace Tavo::QuadTree {

// Something a quad tree can hold: it reports a world position.
class IQuadTreePosition {
public:
    virtual ~IQuadTreePosition() = default;
    virtual engine::Vector3 Position() const = 0;
};

}  // namespace Tavo::QuadTree
