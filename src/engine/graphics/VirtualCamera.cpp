/*
 * Computes the shot of each virtual camera, picks one and blends to it, and shakes the result.
 * UpdateCameraState stores a shot in state_ and UpdateBrain reads it, so the virtual cameras must
 * be updated first for the brain to see this frame's poses. Both kinds of component join a list in
 * GraphicsSystem in OnEnable and leave it in OnDisable. Impulses are kept there too: sources add
 * them, ImpulsePosition and ImpulseEuler sum them, and the brain takes such sums as arguments.
 */
#include "engine/graphics/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsSystem.h"

namespace engine {

namespace {
// Smooth bounded noise in [-1, 1]: three incommensurate sines per channel, phases from the
// seed, so each camera and each impulse shakes differently but repeatably.
float Wave(float t, uint32_t seed, int channel) {
    static constexpr float kFreq[3] = {1.0f, 2.137f, 3.713f};
    static constexpr float kWeight[3] = {0.55f, 0.3f, 0.15f};
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Each sine of each channel hashes its own index (channel 1, sine 0 gives 4). The top 24
        // bits fit a float exactly and, divided by 2^24, give a fraction of a full turn in [0, 1).
        uint32_t h = (seed + 0x9E3779B9u * static_cast<uint32_t>(channel * 3 + i + 1)) * 2654435761u;
        float phase = static_cast<float>(h >> 8) / static_cast<float>(1u << 24) * 2.0f * Mathf::PI;
        // The weights add up to 1, which keeps the sum within [-1, 1].
        sum += kWeight[i] * std::sin(2.0f * Mathf::PI * kFreq[i] * t + phase);
    }
    return sum;
}

// How far the hand-held noise and the impulses move the camera per unit of gain.
constexpr float kNoisePositionPerGain = 0.06f;
constexpr float kNoiseDegreesPerGain = 0.4f;
constexpr float kNoiseHz = 6.0f;
constexpr float kImpulsePositionPerUnit = 0.35f;
constexpr float kImpulseDegreesPerUnit = 1.2f;
constexpr float kImpulseHz = 9.0f;

GraphicsSystem& SystemOf(Component* c) { return c->world()->System<GraphicsSystem>(); }
}  // namespace

// ============================================================================ state, blends
CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    CameraState s;
    s.position = a.position + (b.position - a.position) * t;
    // Slerp keeps the rotation at unit length and turns at an even rate as t grows.
    s.rotation = glm::slerp(a.rotation, b.rotation, t);
    s.fieldOfView = Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t);
    s.orthographicSize = Mathf::LerpUnclamped(a.orthographicSize, b.orthographicSize, t);
    s.nearClipPlane = Mathf::LerpUnclamped(a.nearClipPlane, b.nearClipPlane, t);
    s.farClipPlane = Mathf::LerpUnclamped(a.farClipPlane, b.farClipPlane, t);
    return s;
}

float CameraBlendDefinition::Evaluate(float t) const {
    t = Mathf::Clamp01(t);
    switch (style) {
        case CameraBlendStyle::Cut: return 1;
        case CameraBlendStyle::Linear: return t;
        // Flat at both ends: 0.25 gives 0.156, 0.5 gives 0.5.
        case CameraBlendStyle::EaseInOut: return t * t * (3 - 2 * t);
        // Eased into the new shot: quick start, gentle arrival.
        case CameraBlendStyle::EaseIn: return std::sin(t * Mathf::PI * 0.5f);
        // Eased out of the old shot: gentle start, quick arrival.
        case CameraBlendStyle::EaseOut: return 1 - std::cos(t * Mathf::PI * 0.5f);
        // Halfway through, this has covered 0.125 of the way and HardOut 0.875.
        case CameraBlendStyle::HardIn: return t * t * t;
        case CameraBlendStyle::HardOut: return 1 - (1 - t) * (1 - t) * (1 - t);
    }
    return t;
}

// ============================================================================ VirtualCamera
void VirtualCamera::OnEnable() {
    auto& g = SystemOf(this);
    GraphicsSystem::Add(g.virtualCameras, this);
    activation_ = g.NextActivation();
    // Drops the old damping history, so a camera enabled again starts at its target instead of
    // gliding in from where it last was.
    stateValid_ = false;
    // Made once and then kept, so the noise has the same phases each time this camera is enabled.
    if (!seed_) seed_ = static_cast<uint32_t>(GetInstanceID()) * 7919u + 17u;
}
void VirtualCamera::OnDisable() { GraphicsSystem::Remove(SystemOf(this).virtualCameras, this); }

bool VirtualCamera::isLive() const {
    World* w = world();
    auto* g = w ? w->FindSystem<GraphicsSystem>() : nullptr;
    if (!g) return false;
    // During a blend the incoming camera counts as live and the outgoing one does not.
    for (CameraBrain* b : g->brains)
        if (b->activeVirtualCamera() == this) return true;
    return false;
}

void VirtualCamera::UpdateCameraState(float dt) {
    Transform* t = transform();
    Vector3 desired = t->position();
    if (Transform* f = follow.get()) {
        desired = f->position() + followOffset;
        // The exponential is the share of the gap left after this step. With damping 0.2 and dt
        // 0.05 it is exp(-1), so a gap of 10 shrinks to about 3.7; after `damping` seconds about
        // 2% is left, whatever the frame rate.
        if (stateValid_ && damping > 0 && dt > 0)
            desired = desired + (dampedPosition_ - desired) * std::exp(-4.0f * dt / damping);
        t->setPosition(desired);
    }
    // Stored before noise is added, so the shake never feeds into the next frame's damping.
    dampedPosition_ = desired;
    stateValid_ = true;

    Quaternion rot = t->rotation();
    if (Transform* l = lookAt.get()) {
        Vector3 dir = l->position() - desired;
        // A target at the camera's own position gives no direction to normalize, so the rotation
        // is left as it is.
        if (glm::length(dir) > 1e-5f) {
            dir = glm::normalize(dir);
            // Looking straight up or down, world up is parallel to the view and gives no sideways
            // axis, so z stands in for it.
            Vector3 up = std::fabs(dir.y) > 0.9999f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
            rot = glm::quatLookAtLH(dir, up);
            t->setRotation(rot);
        }
    }

    state_.position = desired;
    state_.rotation = rot;
    state_.fieldOfView = fieldOfView;
    state_.orthographicSize = orthographicSize;
    state_.nearClipPlane = nearClipPlane;
    state_.farClipPlane = farClipPlane;

    // Adds up scaled steps instead of scaling a clock, so a change of noiseFrequency alters the
    // speed without a jump in the wave.
    noiseTime_ += dt * kNoiseHz * noiseFrequency;
    if (noiseAmplitude != 0) {
        Vector3 offset(Wave(noiseTime_, seed_, 0), Wave(noiseTime_, seed_, 1), Wave(noiseTime_, seed_, 2));
        Vector3 euler(Wave(noiseTime_, seed_, 3), Wave(noiseTime_, seed_, 4), Wave(noiseTime_, seed_, 5) * 0.5f);
        // Noise goes into state_ alone; the transform stays steady. The offset is turned by rot,
        // so it runs along the camera's own axes.
        state_.position += rot * (offset * (kNoisePositionPerGain * noiseAmplitude));
        state_.rotation = rot * EulerToQuaternion(euler * (kNoiseDegreesPerGain * noiseAmplitude));
    }
}

void VirtualCamera::Reflect(TypeBuilder<VirtualCamera>& t) {
    t.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("followOffset", &VirtualCamera::followOffset)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("damping", &VirtualCamera::damping)
        .Field("fieldOfView", &VirtualCamera::fieldOfView)
        .Field("orthographicSize", &VirtualCamera::orthographicSize)
        .Field("nearClipPlane", &VirtualCamera::nearClipPlane)
        .Field("farClipPlane", &VirtualCamera::farClipPlane)
        .Field("noiseAmplitude", &VirtualCamera::noiseAmplitude)
        .Field("noiseFrequency", &VirtualCamera::noiseFrequency);
}

// ============================================================================ CameraBrain
void CameraBrain::OnEnable() { GraphicsSystem::Add(SystemOf(this).brains, this); }
void CameraBrain::OnDisable() { GraphicsSystem::Remove(SystemOf(this).brains, this); }

Camera* CameraBrain::outputCamera() const { return GetComponent<Camera>(); }

float CameraBrain::blendProgress() const {
    if (!blending_ || blend_.time <= 0) return 1;
    return Mathf::Clamp01(blendElapsed_ / blend_.time);
}

void CameraBrain::UpdateBrain(float dt, const Vector3& impulsePosition, const Vector3& impulseEuler) {
    auto& g = SystemOf(this);
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : g.virtualCameras) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationSequence() > best->activationSequence()))
            best = v;
    }

    if (best != live_.get()) {
        // Blend from wherever the camera is now: mid-blend that is the blended pose, else
        // the outgoing shot (followed while it still runs).
        bool canBlend = hasOutput_ && defaultBlend.style != CameraBlendStyle::Cut && defaultBlend.time > 0 && best;
        // Before the first output there is no pose to blend from, so the first shot is a cut.
        if (canBlend) {
            if (blending_) {
                // With from_ cleared the start pose stays frozen. Otherwise the refresh below
                // would overwrite it with the old shot and the picture would jump.
                from_.reset();
                fromSnapshot_ = lastUnshaken_;
            } else {
                // Must come before live_ is replaced. If no camera was live, the last pose shown
                // is the start.
                from_ = live_;
                fromSnapshot_ = live_ ? live_->state() : lastUnshaken_;
            }
            // A copy, so editing defaultBlend during a blend affects only later ones. Its time is
            // above 0 here, which the division below needs.
            blend_ = defaultBlend;
            blendElapsed_ = 0;
            blending_ = true;
        } else {
            blending_ = false;
            from_.reset();
        }
        live_ = best;
    }

    VirtualCamera* live = live_.get();
    if (!live) return;  // nothing to show: the camera keeps its own pose

    CameraState out = live->state();
    if (blending_) {
        // The frame that starts a blend already advances it: with time 0.8 and dt 0.2 the first
        // mix is at 0.25, which EaseInOut turns into 0.156.
        blendElapsed_ += dt;
        VirtualCamera* from = from_.get();
        if (from && from->isActiveAndEnabled()) fromSnapshot_ = from->state();
        if (blendElapsed_ >= blend_.time) {
            blending_ = false;
            from_.reset();
        } else {
            out = CameraState::Lerp(fromSnapshot_, out, blend_.Evaluate(blendElapsed_ / blend_.time));
        }
    }
    // Saved before the impulses are added, so a later blend does not start from a shaken pose.
    lastUnshaken_ = out;
    hasOutput_ = true;

    out.position += impulsePosition;
    // Multiplying on the right turns about the camera's own axes, while the position shake above
    // is in world axes.
    out.rotation = out.rotation * EulerToQuaternion(impulseEuler);
    output_ = out;

    transform()->setPosition(out.position);
    transform()->setRotation(out.rotation);
    if (Camera* cam = outputCamera()) {
        cam->fieldOfView = out.fieldOfView;
        cam->orthographicSize = out.orthographicSize;
        cam->nearClipPlane = out.nearClipPlane;
        cam->farClipPlane = out.farClipPlane;
    }
}

void CameraBrain::Reflect(TypeBuilder<CameraBrain>& t) {
    t.Field("defaultBlend", &CameraBrain::defaultBlend).Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

// ============================================================================ impulses
void CameraImpulseSource::GenerateImpulse(const Vector3& velocity) {
    CameraImpulse imp;
    imp.velocity = velocity * amplitudeGain;
    imp.frequency = frequencyGain;
    imp.duration = duration;
    imp.ignoreTimeScale = ignoreTimeScale;
    auto& g = SystemOf(this);
    // The activation number is mixed in so that repeated impulses from one source get different
    // phases.
    imp.seed = static_cast<uint32_t>(GetInstanceID()) * 104729u + static_cast<uint32_t>(g.NextActivation());
    g.AddImpulse(imp);
}

void CameraImpulseSource::Reflect(TypeBuilder<CameraImpulseSource>& t) {
    t.Field("amplitudeGain", &CameraImpulseSource::amplitudeGain)
        .Field("frequencyGain", &CameraImpulseSource::frequencyGain)
        .Field("duration", &CameraImpulseSource::duration)
        .Field("defaultVelocity", &CameraImpulseSource::defaultVelocity)
        .Field("ignoreTimeScale", &CameraImpulseSource::ignoreTimeScale);
}

// Envelope of an impulse: a quick rise over the first 10% and a smooth fall to exactly 0.
static float ImpulseEnvelope(const CameraImpulse& i) {
    if (i.duration <= 0 || i.elapsed >= i.duration) return 0;
    float s = i.elapsed / i.duration;
    // With a duration of 0.3, an elapsed time of 0.015 gives 0.5, 0.03 gives the peak of 1, and
    // 0.165 is down to 0.25.
    if (s < 0.1f) return s / 0.1f;
    float d = (s - 0.1f) / 0.9f;
    return (1 - d) * (1 - d);
}

void GraphicsSystem::AddImpulse(const CameraImpulse& impulse) {
    // Without a positive duration the envelope would be 0 throughout, so such an impulse is not
    // stored.
    if (impulse.duration > 0) impulses_.push_back(impulse);
}

Vector3 GraphicsSystem::ImpulsePosition() const {
    Vector3 sum(0);
    for (auto& i : impulses_) {
        float e = ImpulseEnvelope(i);
        if (e <= 0) continue;
        float t = i.elapsed * kImpulseHz * i.frequency;
        float mag = glm::length(i.velocity);
        // Mostly along the impulse's direction, with a little sideways wobble.
        sum += i.velocity * (Wave(t, i.seed, 0) * e * kImpulsePositionPerUnit);
        // The wobble is on world x and z and scales with the speed. At the peak, a velocity of (0,
        // -1, 0) shifts the camera by at most 0.35 on y and 0.105 on x and z.
        sum += Vector3(Wave(t, i.seed, 1), 0, Wave(t, i.seed, 2)) * (mag * e * kImpulsePositionPerUnit * 0.3f);
    }
    return sum;
}

Vector3 GraphicsSystem::ImpulseEuler() const {
    Vector3 sum(0);
    for (auto& i : impulses_) {
        float e = ImpulseEnvelope(i);
        if (e <= 0) continue;
        float t = i.elapsed * kImpulseHz * i.frequency;
        float mag = glm::length(i.velocity) * e * kImpulseDegreesPerUnit;
        // Uses channels 3 to 5, as position uses 0 to 2, so turning and shifting do not move in
        // step. Roll gets half the strength of the other two.
        sum += Vector3(Wave(t, i.seed, 3), Wave(t, i.seed, 4), Wave(t, i.seed, 5) * 0.5f) * mag;
    }
    return sum;
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::VirtualCamera)
ENGINE_REGISTER_TYPE(engine::CameraBrain)
ENGINE_REGISTER_TYPE(engine::CameraImpulseSource)
