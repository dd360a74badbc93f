/*
 * Reports where this object's trigger meets a collider on the Ground layer. The height passed on
 * is fixed, so it does not depend on how deep the object has already sunk when the trigger fires.
 */
#include "game/hole/presentation/GroundCollisonBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "framework/Helpers/Layers.h"

ENGINE_REGISTER_TYPE(GroundCollisonBehaviour)

void GroundCollisonBehaviour::Reflect(engine::TypeBuilder<GroundCollisonBehaviour>& t) {
    t.Field("heightModifier", &GroundCollisonBehaviour::heightModifier)
        .Field("onInteractGround", &GroundCollisonBehaviour::onInteractGround);
}

void GroundCollisonBehaviour::OnTriggerEnter(engine::Collider* other) {
    if (other->gameObject()->layer() != Layers::Ground) return;
    const engine::Vector3 p = transform()->position();
    onInteractGround.Invoke(engine::Vector3(p.x, heightModifier, p.z));
}
