#pragma once
// Simple CPU particles: bursts and a steady rate, random start values, gravity, colour and
// size over life. Simulated every frame (headless too); drawn as camera-facing quads.
//
// Prefab fields (every one optional):
//   "ParticleSystem": { "duration": 1, "looping": false, "startLifetime": [0.4, 0.8],
//     "startSpeed": [3, 6], "startSize": 0.3, "startColor": "#FFD94A",
//     "gravityModifier": 1, "rateOverTime": 0, "bursts": [{ "time": 0, "count": 30 }],
//     "shape": "Sphere", "radius": 0.2, "angle": 25, "endColor": "#FF400000",
//     "endSize": 0, "simulationSpace": "World", "useUnscaledTime": false }
// A range is a number or [min, max]; each particle draws uniformly inside it.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/content/Reflection.h"
#include "engine/graphics/Material.h"

namespace engine {

struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};
template <>
struct FieldCodec<FloatRange> {
    static void Read(const Json& j, FloatRange& r, ReadContext& ctx);
    static Json Write(const FloatRange& r);
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    static void Reflect(TypeBuilder<ParticleBurst>& t) { t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count); }
};

struct Particle {
    Vector3 position{0};  // world or local, as the system simulates
    Vector3 velocity{0};
    float startLifetime = 1;
    float age = 0;
    float startSize = 1;
    Color startColor = Color::White();
    float rotation = 0;  // degrees about the view axis
    float remainingLifetime() const { return startLifetime - age; }
};

ENGINE_ENUM(ParticleShape, Sphere = 0, Hemisphere, Cone, Circle, Point)
ENGINE_ENUM(ParticleSimulationSpace, Local = 0, World = 1)
ENGINE_ENUM(ParticleStopAction, None = 0, Disable, Destroy)

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    FloatRange startLifetime{5};
    FloatRange startSpeed{5};
    FloatRange startSize{1};
    FloatRange startRotation{0};
    Color startColor = Color::White();
    // When randomColor, each particle picks between startColor and startColor2.
    bool randomColor = false;
    Color startColor2 = Color::White();
    float gravityModifier = 0;
    int maxParticles = 1000;
    float rateOverTime = 10;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1;
    float angle = 25;  // cone half-angle, degrees
    // Colour and size over life: start values times a lerp from white/1 to these.
    bool colorOverLifetime = false;
    Color endColor = Color::White();
    bool sizeOverLifetime = false;
    float endSize = 1;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useUnscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
    // 0: seeded from the object, so runs repeat.
    uint32_t randomSeed = 0;
    // Drawn with this material's colour and texture (alpha blended); null: soft white.
    std::shared_ptr<Material> material;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Play restarts a stopped system; children's systems follow when withChildren.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    // Stops and removes every particle.
    void StopAndClear(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Emit(int count);

    // Playing from Play until Stop, or until a non-looping system has emitted its duration
    // and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    // Colour and size of a live particle now.
    Color ParticleColor(const Particle& p) const;
    float ParticleSize(const Particle& p) const;
    // A particle's position in world space.
    Vector3 WorldPosition(const Particle& p) const;

    // Advances by the given frame times (the system picks scaled or unscaled).
    void Simulate(float scaledDt, float unscaledDt);

    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    template <class Fn>
    void ForEach(bool withChildren, Fn&& fn);
    void EmitOne();
    void Finish();
    float Draw(const FloatRange& r);

    std::vector<Particle> particles_;
    std::vector<ParticleBurst> orderedBursts_;  // Simulate's sorted copy, kept
    std::mt19937 rng_;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float rateAccumulator_ = 0;
    size_t nextBurst_ = 0;
    bool seeded_ = false;
};

}  // namespace engine
