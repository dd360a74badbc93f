#pragma once
// Virtual cameras: each describes a shot; the CameraBrain on the real camera makes one of
// them live (the enabled one of highest priority; on a tie, the one enabled most recently),
// blends to a new live camera over its default blend, and adds impulse shakes on top.
//
// Prefab fields:
//   "VirtualCamera": { "priority": 10, "follow": "Hole", "followOffset": [0, 18, -12],
//                      "lookAt": "Hole", "damping": 0.2, "fieldOfView": 50 }
//   "CameraBrain":   { "defaultBlend": { "style": "EaseInOut", "time": 0.8 } }
//   "CameraImpulseSource": { "amplitudeGain": 1, "frequencyGain": 1, "duration": 0.3 }
#include <cstdint>

#include "engine/content/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

class Camera;

// A camera pose and lens: what a virtual camera wants and what the brain outputs.
struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

ENGINE_ENUM(CameraBlendStyle, Cut = 0, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear)

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2;  // seconds; 0 cuts
    // Eased progress for t in [0, 1].
    float Evaluate(float t) const;
    static void Reflect(TypeBuilder<CameraBlendDefinition>& t) { t.Field("style", &CameraBlendDefinition::style).Field("time", &CameraBlendDefinition::time); }
};

class VirtualCamera : public Component {
    ENGINE_COMPONENT(VirtualCamera)
public:
    int priority = 10;
    // Without a follow target the shot sits at this object's transform; with one it sits at
    // the target's position plus followOffset (world axes) and moves this transform there.
    Ref<Transform> follow;
    Vector3 followOffset{0, 0, -10};
    // Without a look-at target the shot keeps this transform's rotation.
    Ref<Transform> lookAt;
    // Seconds to catch up with a moving follow target (0: rigid).
    float damping = 0;
    float fieldOfView = 60;
    float orthographicSize = 5;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Hand-held noise added to the shot (0 amplitude: still).
    float noiseAmplitude = 0;
    float noiseFrequency = 1;

    void OnEnable() override;
    void OnDisable() override;

    // The shot computed this frame, noise included.
    const CameraState& state() const { return state_; }
    bool isLive() const;
    // Forget the damping history: the next update jumps straight to the target.
    void PreviousStateIsValid(bool valid) { stateValid_ = valid; }
    // Called by the graphics system once per frame for every enabled virtual camera.
    void UpdateCameraState(float dt);
    uint64_t activationSequence() const { return activation_; }

    static void Reflect(TypeBuilder<VirtualCamera>& t);

private:
    CameraState state_;
    Vector3 dampedPosition_{0};
    bool stateValid_ = false;
    float noiseTime_ = 0;
    uint64_t activation_ = 0;
    uint32_t seed_ = 0;
};

class CameraBrain : public Component {
    ENGINE_COMPONENT(CameraBrain)
public:
    CameraBlendDefinition defaultBlend;
    // Blends and shakes run on real time instead of game time.
    bool ignoreTimeScale = false;

    void OnEnable() override;
    void OnDisable() override;

    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    // 0..1 through the current blend (1 when none).
    float blendProgress() const;
    // The pose written to the camera this frame, shakes included.
    const CameraState& outputState() const { return output_; }
    Camera* outputCamera() const;

    // Picks the live camera, advances the blend, applies shakes and moves the camera.
    // The graphics system calls it every frame after LateUpdate.
    void UpdateBrain(float dt, const Vector3& impulsePosition, const Vector3& impulseEuler);

    static void Reflect(TypeBuilder<CameraBrain>& t);

private:
    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    CameraState fromSnapshot_;
    CameraState lastUnshaken_;
    CameraState output_;
    bool hasOutput_ = false;
    bool blending_ = false;
    float blendElapsed_ = 0;
    CameraBlendDefinition blend_;
};

// Fires shakes that every brain adds to its output: a burst along `velocity` that fades
// out over `duration`.
class CameraImpulseSource : public Component {
    ENGINE_COMPONENT(CameraImpulseSource)
public:
    float amplitudeGain = 1;
    float frequencyGain = 1;
    float duration = 0.25f;
    Vector3 defaultVelocity{0, -1, 0};
    bool ignoreTimeScale = false;

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    void GenerateImpulse(float force) { GenerateImpulse(defaultVelocity * force); }
    void GenerateImpulse(const Vector3& velocity);

    static void Reflect(TypeBuilder<CameraImpulseSource>& t);
};

}  // namespace engine
