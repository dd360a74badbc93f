/*
 * Runs a CPU particle emitter: it reads value ranges from JSON, starts and stops playback, spawns
 * particles and moves them, and works out each one's current colour, size and world position. Play
 * and Stop set flags that Simulate acts on; Simulate ages and moves the live particles, removes
 * the expired ones, then spawns new ones through EmitOne. Random choices come from one generator,
 * so it must be seeded before the first spawn. When a playing system has stopped emitting and has
 * no particles left, Simulate ends playback and Finish applies the stop action.
 */
#include "engine/graphics/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/graphics/GraphicsSystem.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
}

// A plain number n becomes the range [n, n], so Draw gives n for it; a two-number array gives min
// and max in that order.
void FieldCodec<FloatRange>::Read(const Json& j, FloatRange& r, ReadContext& ctx) {
    if (j.is_number()) {
        r = FloatRange(j.get<float>());
        return;
    }
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
        r = FloatRange(j[0].get<float>(), j[1].get<float>());
        if (r.min > r.max) ctx.Fail("range [min, max] has min above max: " + j.dump());
        return;
    }
    ctx.Fail("expected a number or a range [min, max], got " + j.dump());
}
// Equal ends are written as one number, so [2, 2] comes out as 2, which Read turns back into the
// same range.
Json FieldCodec<FloatRange>::Write(const FloatRange& r) {
    return r.min == r.max ? Json(r.min) : Json::array({r.min, r.max});
}

// ============================================================================ lifecycle
void ParticleSystem::Awake() {
    // Emit also calls this, so the flag keeps a later call from restarting the random sequence
    // midway.
    if (!seeded_) {
        rng_.seed(randomSeed ? randomSeed : static_cast<uint32_t>(GetInstanceID()) * 2654435761u + 1u);
        seeded_ = true;
    }
}

void ParticleSystem::OnEnable() {
    GraphicsSystem::Add(world()->System<GraphicsSystem>().particleSystems, this);
    if (playOnAwake) {
        particles_.clear();
        // The flags must be cleared before Play, which would otherwise only unpause a paused
        // system or return at once for a playing one.
        playing_ = paused_ = emitting_ = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable() { GraphicsSystem::Remove(world()->System<GraphicsSystem>().particleSystems, this); }

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    if (!withChildren || !gameObject()) {
        fn(*this);
        return;
    }
    for (ParticleSystem* ps : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

// A paused system resumes where it was, with its time, burst position and fractional emission
// kept. Only a stopped one starts a new cycle, and particles still alive from an earlier run stay.
void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        if (ps.paused_) {
            ps.paused_ = false;
            return;
        }
        if (ps.playing_) return;
        // A fixed seed replays the same effect on every play.
        if (ps.randomSeed) {
            ps.rng_.seed(ps.randomSeed);
            ps.seeded_ = true;
        }
        ps.playing_ = ps.emitting_ = true;
        ps.time_ = 0;
        ps.rateAccumulator_ = 0;
        ps.nextBurst_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // Clearing paused_ matters here: Simulate returns early while it is set, so the remaining
        // particles would stay frozen.
        ps.playing_ = ps.emitting_ = ps.paused_ = false;
        if (ps.particles_.empty()) ps.Finish();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::StopAndClear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        ps.particles_.clear();
        ps.playing_ = ps.emitting_ = ps.paused_ = false;
        ps.Finish();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // A stopped system that still has live particles can be paused too, which freezes them in
        // place.
        if (ps.playing_ || !ps.particles_.empty()) ps.paused_ = true;
    });
}

void ParticleSystem::Emit(int count) {
    // Makes sure the generator is seeded even if Emit comes before the component's own Awake.
    // Emission works whether or not the system is playing.
    Awake();
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Finish() {
    if (!gameObject() || !isActiveAndEnabled()) return;
    switch (stopAction) {
        case ParticleStopAction::None: break;
        case ParticleStopAction::Disable: gameObject()->SetActive(false); break;
        case ParticleStopAction::Destroy: world()->Destroy(gameObject()); break;
    }
}

// ============================================================================ simulation
float ParticleSystem::Draw(const FloatRange& r) {
    // Keeps the top 24 bits, which a float holds exactly, so u lies in [0, 1). For [3, 6], u = 0.5
    // gives 4.5. Every call uses up one random value even if min equals max, so changing the order
    // or number of draws changes what a fixed seed replays.
    float u = static_cast<float>(rng_() >> 8) / static_cast<float>(1u << 24);
    return r.min + (r.max - r.min) * u;
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Unit direction and start point in the emitter's frame; cones and hemispheres open
    // along the emitter's up (+y).
    auto randomDir = [&] {
        // A uniform height plus a uniform angle spreads directions evenly over the sphere; picking
        // two uniform angles would crowd them at the poles.
        float z = Draw({-1, 1}), a = Draw({0, 2 * Mathf::PI});
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return Vector3(r * std::cos(a), z, r * std::sin(a));
    };
    Vector3 dir(0, 1, 0), pos(0);
    switch (shape) {
        case ParticleShape::Point: dir = randomDir(); break;
        case ParticleShape::Sphere:
            dir = randomDir();
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly: a
            // draw of 0.125 lands at half the radius, which encloses an eighth of the volume.
            pos = dir * (radius * std::cbrt(Draw({0, 1})));
            break;
        case ParticleShape::Hemisphere:
            dir = randomDir();
            dir.y = std::fabs(dir.y);
            pos = dir * (radius * std::cbrt(Draw({0, 1})));
            break;
        case ParticleShape::Cone: {
            // The square root does the same for a disc's area: a draw of 0.25 lands at half the
            // radius.
            float a = Draw({0, 2 * Mathf::PI}), rr = radius * std::sqrt(Draw({0, 1}));
            pos = Vector3(rr * std::cos(a), 0, rr * std::sin(a));
            // Points at the rim lean out by the full angle, the centre goes straight up.
            float tilt = glm::radians(angle) * (radius > 0 ? rr / radius : Draw({0, 1}));
            dir = Vector3(std::sin(tilt) * std::cos(a), std::cos(tilt), std::sin(tilt) * std::sin(a));
            break;
        }
        case ParticleShape::Circle: {
            float a = Draw({0, 2 * Mathf::PI}), rr = radius * std::sqrt(Draw({0, 1}));
            dir = Vector3(std::cos(a), 0, std::sin(a));
            pos = dir * rr;
            break;
        }
    }
    Particle p;
    // The floor keeps the lifetime above zero, since ParticleColor and ParticleSize divide by it.
    p.startLifetime = std::max(1e-4f, Draw(startLifetime));
    p.startSize = Draw(startSize);
    p.rotation = Draw(startRotation);
    p.startColor = randomColor ? Color::Lerp(startColor, startColor2, Draw({0, 1})) : startColor;
    Vector3 v = dir * Draw(startSpeed);
    if (simulationSpace == ParticleSimulationSpace::World && transform()) {
        p.position = transform()->TransformPoint(pos);
        // Velocity takes only the rotation, so the emitter's scale doesn't alter the speed.
        p.velocity = transform()->rotation() * v;
    } else {
        p.position = pos;
        p.velocity = v;
    }
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float scaledDt, float unscaledDt) {
    float dt = useUnscaledTime ? unscaledDt : scaledDt;
    if (paused_ || dt <= 0) return;

    Vector3 g(0, -kGravity * gravityModifier, 0);
    if (simulationSpace == ParticleSimulationSpace::Local && transform())
        g = glm::inverse(transform()->rotation()) * g;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees their places under maxParticles for this
    // frame. New particles are added afterwards and first move on the next call.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.startLifetime; });

    if (emitting_) {
        // Sorted in a kept list (a system has a few bursts): an emitting frame allocates nothing.
        std::vector<ParticleBurst>& ordered = orderedBursts_;
        // nextBurst_ indexes this sorted order, not the order in bursts. The strict comparison
        // below keeps bursts with equal times in their listed order.
        ordered.assign(bursts.begin(), bursts.end());
        for (size_t i = 1; i < ordered.size(); ++i)
            for (size_t j = i; j > 0 && ordered[j].time < ordered[j - 1].time; --j) std::swap(ordered[j], ordered[j - 1]);
        float remaining = dt;
        // Splits the frame at cycle ends so that a long frame skips nothing. With duration 1,
        // time_ 0.9 and dt 0.3, a looping system steps 0.1 to the end, wraps, then steps 0.2 into
        // the next cycle.
        while (remaining > 0 && emitting_) {
            float step = std::min(remaining, duration - time_);
            float end = time_ + step;
            // A burst exactly at the end of a step waits for the next step, unless the cycle ends
            // there too; then it fires now, as the wrap would otherwise skip it.
            while (nextBurst_ < ordered.size() && ordered[nextBurst_].time <= end &&
                   (ordered[nextBurst_].time < end || end >= duration)) {
                for (int i = 0; i < ordered[nextBurst_].count; ++i) EmitOne();
                ++nextBurst_;
            }
            // Carries fractions of a particle between frames: at rate 10 and steps of 0.016 each
            // adds 0.16, so the seventh reaches 1.12, spawns one and leaves 0.12.
            rateAccumulator_ += rateOverTime * step;
            while (rateAccumulator_ >= 1) {
                EmitOne();
                rateAccumulator_ -= 1;
            }
            time_ = end;
            remaining -= step;
            if (time_ >= duration) {
                if (looping) {
                    time_ = 0;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
            // With a duration of 0 each step is 0 and remaining never shrinks, so a looping system
            // would spin here forever.
            if (duration <= 0) break;
        }
    }

    // Testing playing_ makes this ending happen once per play.
    if (!emitting_ && particles_.empty() && playing_) {
        playing_ = false;
        Finish();
    }
}

// ============================================================================ appearance
Color ParticleSystem::ParticleColor(const Particle& p) const {
    if (!colorOverLifetime) return p.startColor;
    // The lerp result multiplies the start colour, so an endColor alpha of 0 leaves half the start
    // alpha at mid-life. endColor has no effect unless colorOverLifetime is set.
    Color k = Color::Lerp(Color::White(), endColor, p.age / p.startLifetime);
    return {p.startColor.r * k.r, p.startColor.g * k.g, p.startColor.b * k.b, p.startColor.a * k.a};
}

float ParticleSystem::ParticleSize(const Particle& p) const {
    if (!sizeOverLifetime) return p.startSize;
    // A startSize of 0.3 with endSize 0 gives 0.15 at mid-life.
    return p.startSize * Mathf::Lerp(1, endSize, p.age / p.startLifetime);
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSimulationSpace::World || !transform()) return p.position;
    // Uses the transform as it is now, so local particles follow the emitter as it moves, while
    // world ones stay on their own paths.
    return transform()->TransformPoint(p.position);
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    // Only the settings are listed; playback state such as time_ and the live particles is left
    // out.
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("randomColor", &ParticleSystem::randomColor)
        .Field("startColor2", &ParticleSystem::startColor2)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("endSize", &ParticleSystem::endSize)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("stopAction", &ParticleSystem::stopAction)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("material", &ParticleSystem::material);
}

}  // namespace engine

ENGINE_REGISTER_TYPE(engine::ParticleSystem)
