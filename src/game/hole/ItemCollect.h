#pragma once
// The trigger below the opening: whatever item falls into it is swallowed by the hole.
#include "engine/content/Reflection.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}
class Hole;

class ItemCollect : public engine::Component {
    ENGINE_COMPONENT(ItemCollect)
public:
    engine::Ref<engine::ParticleSystem> collectFx;  // played where the item fell in
    engine::Ref<::Hole> hole;                       // found among the parents when unset

    static void Reflect(engine::TypeBuilder<ItemCollect>& t);
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
