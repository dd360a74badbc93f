#pragma once
// The loading screen's little show: soldiers spawn on a ring around a hole, grow in, march to
// the middle and drop in. Drawn on the overlay's canvas (every canvas draws above the 3D
// world): the ground is the decoration's rectangle seen at a slant, so a soldier's ground
// position (x, z) shows at (x, z * groundTilt) plus its height.
#include <string>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// One marching soldier. Moves toward its facing each physics step; past the hole's rim it
// falls, and once below a height of -5 it puts itself away.
class LoadingArmy : public engine::Component {
    ENGINE_COMPONENT(LoadingArmy)
public:
    float speed = 0;              // ground units per second; 0 until grown in
    engine::Vector2 ground{0, 0};  // position on the ground (x, z)
    engine::Vector2 forward{0, 1};
    float height = 0;             // above the ground; falls once over the hole
    float fallSpeed = 0;
    float holeRadius = 0;         // set by the decoration
    float groundTilt = 0.45f;
    float unitsPerHeight = 12;    // UI units per unit of height
    engine::Vector3 baseScale{1, 1, 1};  // its grown-in scale; it shrinks away as it falls

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<LoadingArmy>& t);

private:
    void Place();
    int frame_ = 0;
    engine::RectTransform* rect_ = nullptr;
    bool rectLooked_ = false;
};

class FunnyLoading : public engine::Component {
    ENGINE_COMPONENT(FunnyLoading)
public:
    static constexpr int MaxSpawns = 1000000;
    static constexpr float Gravity = 30;  // height units per second squared in the fall

    int pooledCount = 30;
    std::vector<std::string> armyTemplates;  // prefab paths of the soldier figures
    engine::Vector2 minMaxSpeed{90, 140};
    engine::Vector2 minMaxRadius{260, 420};
    engine::Vector2 minMaxSpawnDuration{0.08f, 0.2f};
    engine::Vector2 minMaxScale{0.8f, 1.1f};
    float increatmenAngle = 10;  // radians between successive spawns
    engine::Ref<engine::RectTransform> loadingHoleTransform;
    engine::Vector3 holeScale{1, 1, 1};
    std::vector<engine::Ref<LoadingArmy>> pooledArmies;

    void StartLoading();
    void StopLoading();
    // Soldiers out on the ground now.
    int ActiveCount() const;

    static void Reflect(engine::TypeBuilder<FunnyLoading>& t);
    void Awake() override;

private:
    engine::Routine Spawn();
    engine::Routine WaitAllGone();
    LoadingArmy* Take();
    LoadingArmy* Make();
    engine::Coroutine spawnRoutine_;
    bool spawning_ = false;
};
