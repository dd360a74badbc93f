#pragma once
// A trigger sphere around a unit that reports what enters it. The battle itself finds its
// targets through target finding; this is for content that wants a unit's reach as a shape.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

class RangeCollision : public engine::Component {
    ENGINE_COMPONENT(RangeCollision)
public:
    std::function<void(engine::Collider*)> onTrigger;

    void Active();
    void DeActive();

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Ref<engine::Collider> mCollider;
};
