#pragma once
// Tells the scene where this object touched the ground (an effect is usually bound there).
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GroundCollisonBehaviour : public engine::Component {
    ENGINE_COMPONENT(GroundCollisonBehaviour)
public:
    float heightModifier = 0;  // world height passed on instead of the object's own
    // Raised with (own x, heightModifier, own z) when a ground collider enters the trigger.
    engine::BasicBoundEvent<engine::Vector3> onInteractGround;

    static void Reflect(engine::TypeBuilder<GroundCollisonBehaviour>& t);

    void OnTriggerEnter(engine::Collider* other) override;
};
