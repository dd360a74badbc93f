#include "game/hole/LayerSwitcher.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/hole/ItemSettle.h"

ENGINE_REGISTER_TYPE(LayerSwitcher)

void LayerSwitcher::Reflect(engine::TypeBuilder<LayerSwitcher>& t) {
    t.Field("enterLayer", &LayerSwitcher::enterLayer).Field("exitLayer", &LayerSwitcher::exitLayer);
}

namespace {
int LayerOf(const std::string& name, const char* field, const std::string& owner) {
    const int layer = engine::LayerMask::NameToLayer(name);
    if (layer < 0)
        throw std::runtime_error(
            "LayerSwitcher on '" + owner + "': " + field + " \"" + name +
            "\" is not a physics layer (the names are under \"layers\" in PhysicsSettings.json)");
    return layer;
}
}  // namespace

void LayerSwitcher::Awake() {
    enter_ = LayerOf(enterLayer, "enterLayer", name());
    exit_ = LayerOf(exitLayer, "exitLayer", name());
}

void LayerSwitcher::OnTriggerEnter(engine::Collider* other) {
    other->gameObject()->setLayer(enter_);
    if (engine::Rigidbody* body = other->attachedRigidbody()) {
        body->setIsKinematic(false);
        ItemSettle::Stop(body->gameObject());
    }
}

void LayerSwitcher::OnTriggerExit(engine::Collider* other) {
    // Still up on the ground: resting contacts may leave an item's feet a hair below 0, while
    // one falling in is far below by the time it leaves the volume.
    if (other->transform()->position().y > -kOnGround) {
        other->gameObject()->setLayer(exit_);
        // Tipped over at the rim but still up: it comes to rest instead of sliding away.
        if (engine::Rigidbody* body = other->attachedRigidbody(); body && !body->isKinematic())
            ItemSettle::Begin(body->gameObject());
    }
}
