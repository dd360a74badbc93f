#pragma once
// A coin the bonus pig spills: thrown out on a random tilt and heading, it drops, stops where
// it lands on the ground and lies there until its pool takes it back.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Rigidbody;
class TrailRenderer;
class Transform;
}  // namespace engine

struct PigCoinSpawnInfo {
    engine::Ref<engine::Transform> spawnPoint;  // where the coins start
    engine::Vector2 minMaxSpeed{3, 5};          // launch impulse, lowest and highest
    engine::Vector2 minMaxAngle{10, 40};        // tilt from straight up, degrees

    static void Reflect(engine::TypeBuilder<PigCoinSpawnInfo>& t) {
        t.Field("spawnPoint", &PigCoinSpawnInfo::spawnPoint)
            .Field("minMaxSpeed", &PigCoinSpawnInfo::minMaxSpeed)
            .Field("minMaxAngle", &PigCoinSpawnInfo::minMaxAngle);
    }
};

class PigCoin : public engine::Component {
    ENGINE_COMPONENT(PigCoin)
public:
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::TrailRenderer> trailRender;
    engine::Ref<engine::Rigidbody> rib;  // found when created

    // Launches the coin from info.spawnPoint; the direction and strength of the last launch
    // are kept for inspection.
    void Spawn(const PigCoinSpawnInfo& info);
    engine::Vector3 LastDirection() const { return lastDirection_; }
    float LastStrength() const { return lastStrength_; }
    bool Landed() const { return landed_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    static void Reflect(engine::TypeBuilder<PigCoin>& t);

private:
    engine::Vector3 lastDirection_{0, 1, 0};
    float lastStrength_ = 0;
    bool landed_ = false;
};
