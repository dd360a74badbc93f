#pragma once
// The mesh renderers of one unit model, for per-renderer effects (flash, grey) that must
// leave the materials shared by the model's kind and side untouched.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

class ModelRenderers {
public:
    // Every mesh renderer at and below `root`, inactive ones included.
    void Collect(engine::GameObject* root);
    void SetFloat(const std::string& property, float value);
    void SetColor(const std::string& property, const engine::Color& value);
    void SetTexture(const std::string& property, const std::shared_ptr<engine::Texture2D>& value);
    int count() const { return static_cast<int>(renderers_.size()); }
    engine::MeshRenderer* at(int i) const { return renderers_.at(i).get(); }

private:
    template <class Fn>
    void Edit(Fn&& fn);
    std::vector<engine::Ref<engine::MeshRenderer>> renderers_;
};

// The game setting's white texture (grey-out base map); null when it is missing.
std::shared_ptr<engine::Texture2D> WhiteTexture();
