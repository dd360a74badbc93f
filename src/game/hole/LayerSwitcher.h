#pragma once
// A trigger volume on the hole. What enters it goes onto enterLayer (which rests on the hole's
// ground, not the map's) and, if it has a body, becomes dynamic so it can fall; what leaves it
// while still up on the ground (not fallen in) goes onto exitLayer.
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class LayerSwitcher : public engine::Component {
    ENGINE_COMPONENT(LayerSwitcher)
public:
    // How far below the ground an item's feet may sink while it still stands on it.
    static constexpr float kOnGround = 0.1f;

    std::string enterLayer;  // physics layer names (assets/PhysicsSettings.json)
    std::string exitLayer;

    static void Reflect(engine::TypeBuilder<LayerSwitcher>& t);
    // Throws for a name that is not a physics layer.
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    int enter_ = 0, exit_ = 0;
};
