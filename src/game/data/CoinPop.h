#pragma once
// The pooled "+amount" label the coin pool pops where coins are won.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

class CoinPop : public engine::Component {
    ENGINE_COMPONENT(CoinPop)
public:
    int Amount = 0;
    engine::Ref<engine::Text> mText;

    void SetAmount(int amount);
    static void Reflect(engine::TypeBuilder<CoinPop>& t);
};
