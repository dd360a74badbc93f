/*
 * Gathers a model's mesh renderers once and then writes shader properties to each one's own
 * property block. The setters share one loop, Edit, and have no effect until Collect has run.
 * WhiteTexture supplies the base map that animators set when they grey a model.
 */
#include "game/battle/animation/ModelRenderers.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "game/data/GameSetting.h"

void ModelRenderers::Collect(engine::GameObject* root) {
    renderers_.clear();
    for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
        renderers_.emplace_back(r);
}

// The references outlive no renderer: one that has gone yields null here and is skipped.
template <class Fn>
void ModelRenderers::Edit(Fn&& fn) {
    for (auto& ref : renderers_) {
        if (engine::MeshRenderer* r = ref.get()) fn(r->EditPropertyBlock());
    }
}

void ModelRenderers::SetFloat(const std::string& property, float value) {
    Edit([&](engine::MaterialPropertyBlock& b) { b.SetFloat(property, value); });
}

void ModelRenderers::SetColor(const std::string& property, const engine::Color& value) {
    Edit([&](engine::MaterialPropertyBlock& b) { b.SetColor(property, value); });
}

void ModelRenderers::SetTexture(const std::string& property,
                                const std::shared_ptr<engine::Texture2D>& value) {
    Edit([&](engine::MaterialPropertyBlock& b) { b.SetTexture(property, value); });
}

// Tries the configured name, or "White" when there is no setting or its name is empty, then falls
// back to the engine's own white texture.
std::shared_ptr<engine::Texture2D> WhiteTexture() {
    const GameSetting* setting = GameSetting::Instance();
    const std::string name = setting && !setting->WhiteTexture.empty() ? setting->WhiteTexture : "White";
    if (auto t = engine::Resources::Load<engine::Texture2D>("Textures/" + name)) return t;
    return engine::Texture2D::White();
}
