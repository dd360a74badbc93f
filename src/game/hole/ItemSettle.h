#pragma once
// Brings an item that tipped over at the hole's rim, but stayed up on the field, to rest: the
// field's friction slows its sliding and rolling, and once it is nearly still it sleeps. The
// hole's opening and its magnet keep it awake while they pull it.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class ItemSettle : public engine::Component {
    ENGINE_COMPONENT(ItemSettle)
public:
    // Per second: the share of the sliding and the spinning speed the field takes away.
    static constexpr float kSlideFriction = 4;
    static constexpr float kRollFriction = 6;
    // Below these (m/s, rad/s) for kStillTime seconds, the item sleeps.
    static constexpr float kStillSpeed = 0.15f;
    static constexpr float kStillSpin = 0.3f;
    static constexpr float kStillTime = 0.25f;
    // Seconds after the last pull during which it is left to the hole.
    static constexpr float kPullGrace = 0.2f;

    // The item on the field again, out of the opening: the settling starts.
    static void Begin(engine::GameObject* item);
    // Back over the opening: left to fall, awake.
    static void Stop(engine::GameObject* item);
    // The magnet pulls it now: no settling for a moment, awake.
    static void Pulled(engine::GameObject* item);

    void FixedUpdate() override;
    static void Reflect(engine::TypeBuilder<ItemSettle>& t);

private:
    double pulledAt_ = -1e9;
    float stillFor_ = 0;
};
