#pragma once
// The hole's pull, in the physics step while the game is in its hole round. Bodies of the
// colliders on magnetLayer within r = size / 2 (+ boosterIncreamentSize with the magnet
// booster) of the hole become dynamic and are drawn toward a point 3 units below the hole:
// from farther than size / 2 by a flat velocity change of magnetlHoleForce toward it, from
// nearer by slowing their ground speed to a third and a velocity change of
// normalHoleForce x the offset. At most 100 colliders per step; the buffer is fixed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine
class Hole;

class HoleMagnet : public engine::Component {
    ENGINE_COMPONENT(HoleMagnet)
public:
    static constexpr int kBufferSize = 100;

    std::vector<std::string> magnetLayer;       // names of the pulled layers
    engine::Ref<engine::GameObject> boosterFX;  // shown while the magnet booster is on
    float boosterIncreamentSize = 2;            // reach added by the booster, world units
    std::array<engine::Collider*, kBufferSize> colliders{};
    engine::Ref<::Hole> hole;  // found among the parents when unset

    // The magnet booster, on for the rest of the round.
    void BoosterActive();
    bool IsBoosterOn() const { return boosterOn_; }
    // Bodies pulled in the last step.
    int PulledCount() const { return pulled_; }

    static void Reflect(engine::TypeBuilder<HoleMagnet>& t);
    // Throws for a name that is not a physics layer.
    void Awake() override;
    void FixedUpdate() override;

private:
    float Reach() const;
    uint32_t mask_ = 0;
    bool boosterOn_ = false;
    int pulled_ = 0;
};
