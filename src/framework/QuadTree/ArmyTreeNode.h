#pragma once
// A scene object as a quad tree item: its transform's position, and its renderer to tint.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "framework/QuadTree/IQuadTreePosition.h"

namespace Tavo::QuadTree {

class ArmyTreeNode : public IQuadTreePosition {
public:
    ArmyTreeNode() = default;
    ArmyTreeNode(engine::Transform* transform, engine::Renderer* renderer)
        : mTransform(transform), render(renderer) {}

    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::Renderer> render;

    engine::Vector3 Position() const override { return mTransform->position(); }
    // Tints this renderer's own material copy, leaving the shared material alone.
    void SetColor(const engine::Color& color) {
        if (render) render->material()->color = color;
    }
};

}  // namespace Tavo::QuadTree
