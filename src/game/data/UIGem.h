#pragma once
// The gem counter: shows the profile's gem balance in plain decimal digits and follows every
// change while it is active, raising onCollect on each.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class UIGem : public engine::Component {
    ENGINE_COMPONENT(UIGem)
public:
    engine::Ref<engine::Text> gemValue;
    engine::BoundEvent onCollect;

    // Developer hook for a button: 1000 gems more in the profile.
    void Add1000Gem();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UIGem>& t);

private:
    void Show();
    void OnGemChanged();
    int token_ = 0;
};
