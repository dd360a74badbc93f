#pragma once
#include "engine/core/Component.h"

namespace Tavo::QuadTree {

// A marker component for objects that take part in a tree; it has no members.
template <class T>
class TreeNode : public engine::Component {};

}  // namespace Tavo::QuadTree
