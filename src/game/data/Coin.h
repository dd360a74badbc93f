#pragma once
// Marks an object as a coin; it has no behaviour of its own.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class Coin : public engine::Component {
    ENGINE_COMPONENT(Coin)
public:
    static void Reflect(engine::TypeBuilder<Coin>&) {}
};
