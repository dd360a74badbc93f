#pragma once
// An agent of its world's crowd: walks its object along the navmesh to a destination,
// avoiding the other agents. Enabled = in the crowd (placed at its transform's position,
// snapped to the navmesh); disabled = out of it, path dropped.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavWorld;

enum class NavMeshPathStatus { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshAgent : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    // Settings; read by the crowd every navigation step, so they may change at any time.
    float speed = 3.5f;             // m/s
    float angularSpeed = 120.0f;    // deg/s, turning toward the steering direction
    float acceleration = 8.0f;      // m/s^2
    float stoppingDistance = 0.0f;  // the agent stops once this close to the path's end (m)
    float radius = 0.5f;            // scaled by the object's scale
    float height = 2.0f;
    // 0..99; lower is more important. An agent ignores less important neighbours and gives
    // way to more important ones.
    int avoidancePriority = 50;
    bool updatePosition = true;  // the crowd moves the transform
    bool updateRotation = true;  // ... and turns it

    // Plans a path to the navmesh point nearest `target` at once (no pending state). False
    // when the agent is not on a navmesh or the target is not near one.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;
    // Along the path from where the agent stands; 0 without a path.
    float remainingDistance();
    void ResetPath();

    // A stopped agent keeps its path and brakes; resuming walks on along it.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped) { stopped_ = stopped; }

    // The actual velocity. Writing it sets the velocity the next step starts from (e.g. a
    // knockback); the agent then accelerates back toward its steering.
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    // What the path asks for, before avoidance and acceleration.
    Vector3 desiredVelocity() const { return desiredVelocity_; }
    // Where the crowd has the agent (also when updatePosition is off).
    Vector3 nextPosition() const { return nextPosition_; }

    // Moves the agent to the navmesh point nearest pos; drops its path. False (and no move)
    // when pos is not near a navmesh.
    bool Warp(const Vector3& pos);
    bool isOnNavMesh() const { return slot_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& t) {
        t.Field("speed", &NavMeshAgent::speed)
            .Field("angularSpeed", &NavMeshAgent::angularSpeed)
            .Field("acceleration", &NavMeshAgent::acceleration)
            .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Field("radius", &NavMeshAgent::radius)
            .Field("height", &NavMeshAgent::height)
            .Field("avoidancePriority", &NavMeshAgent::avoidancePriority)
            .Field("updatePosition", &NavMeshAgent::updatePosition)
            .Field("updateRotation", &NavMeshAgent::updateRotation)
            .Method("ResetPath", &NavMeshAgent::ResetPath);
    }

private:
    friend class NavWorld;
    NavWorld* nav_ = nullptr;  // set while registered
    int slot_ = -1;            // crowd slot while on the navmesh
    bool hasPath_ = false;
    bool partial_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    bool finalApproach_ = false;
    bool cornersFresh_ = false;  // the crowd's corner list belongs to the current path
    bool velocityWritten_ = false;
    Vector3 writtenVelocity_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    Vector3 desiredVelocity_{0, 0, 0};
    Vector3 nextPosition_{0, 0, 0};
    Vector3 destination_{0, 0, 0};
    Vector3 lastTransformPos_{0, 0, 0};
    bool transformAtLast_ = false;  // this step began with the transform exactly where we left it
    uint64_t remainingFrame_ = 0;
    float remaining_ = 0;
    bool remainingValid_ = false;
};

}  // namespace engine
