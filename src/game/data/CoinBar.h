#pragma once
// The coin counter: shows the profile's coin balance in plain decimal digits and follows every
// change while it is active, raising onCollect on each.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class CoinBar : public engine::Component {
    ENGINE_COMPONENT(CoinBar)
public:
    engine::Ref<engine::Text> coinText;
    engine::BoundEvent onCollect;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CoinBar>& t);

private:
    void Show();
    void OnCoinChanged();
    int token_ = 0;
};
