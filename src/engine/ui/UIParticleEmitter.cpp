/*
 * Simulates and draws bursts of icons in screen pixels. Play appends particles with random burst
 * points, Update ages them and writes their position, scale and alpha, and Populate turns those
 * values into triangles. The three share particles_; Update erases finished entries before it
 * invokes any event, because listeners may change that list. Lengths given in canvas units are
 * multiplied by PixelsPerUnit both at launch and when drawing.
 */
#include "engine/ui/UIParticleEmitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_TYPE(UIParticleEmitter)

void UIParticleEmitter::Reflect(TypeBuilder<UIParticleEmitter>& t) {
    t.Inherit<Graphic>()
        .Field("sprite", &UIParticleEmitter::sprite)
        .Field("startColor", &UIParticleEmitter::startColor)
        .Field("count", &UIParticleEmitter::count)
        .Field("particleSize", &UIParticleEmitter::particleSize)
        .Field("burstRadius", &UIParticleEmitter::burstRadius)
        .Field("burstDuration", &UIParticleEmitter::burstDuration)
        .Field("flyDuration", &UIParticleEmitter::flyDuration)
        .Field("stagger", &UIParticleEmitter::stagger)
        .Field("curve", &UIParticleEmitter::curve)
        .Field("endScale", &UIParticleEmitter::endScale)
        .Field("useUnscaledTime", &UIParticleEmitter::useUnscaledTime)
        .Field("playOnEnable", &UIParticleEmitter::playOnEnable)
        .Field("target", &UIParticleEmitter::target)
        .Field("onParticleFinished", &UIParticleEmitter::onParticleFinished)
        .Field("onFirstParticleFinished", &UIParticleEmitter::onFirstParticleFinished)
        .Field("onLastParticleFinished", &UIParticleEmitter::onLastParticleFinished)
        .Method("Play", &UIParticleEmitter::Play)
        .Method("Stop", &UIParticleEmitter::Stop);
}

// A fixed seed: bursts look the same run after run and leave the game's random stream alone.
UIParticleEmitter::UIParticleEmitter() : rng_(0x5EED1C0Du) {
    raycastTarget = false;
}

void UIParticleEmitter::OnEnable() {
    Graphic::OnEnable();
    if (playOnEnable) Play();
}

void UIParticleEmitter::OnDisable() {
    Graphic::OnDisable();
    Stop();
}

float UIParticleEmitter::PixelsPerUnit() const {
    Vector3 s = transform()->lossyScale();
    // Only the x scale counts. The absolute value and the floor keep the factor positive for a
    // mirrored or zero scale.
    return std::max(std::fabs(s.x), 1e-4f);
}

Vector2 UIParticleEmitter::CenterOnScreen(const RectTransform* rt) const {
    // Without a RectTransform the emitter's own position stands in.
    if (!rt) return Vector2(transform()->position());
    Vector3 c = rt->TransformPoint(Vector3(rt->rect().center(), 0));
    return {c.x, c.y};
}

void UIParticleEmitter::Play() {
    // The report goes to whichever icon finishes next, even one from an earlier burst still in
    // flight.
    firstArmed_ = true;
    // Taken once per burst, so icons already launched do not follow an emitter that moves.
    const Vector2 origin = CenterOnScreen(rectTransform());
    const float ppu = PixelsPerUnit();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = unit(rng_) * 2 * Mathf::PI;
        // The distance runs from 0.35 to 1 times the radius, and the square root favours the outer
        // part. With radius 160, factor 1 and a draw of 0.25 it is 160 * (0.35 + 0.65 * 0.5) = 108
        // px.
        float dist = burstRadius * ppu * (0.35f + 0.65f * std::sqrt(unit(rng_)));
        p.origin = p.position = origin;
        p.burstPoint = origin + Vector2(std::cos(angle), std::sin(angle)) * dist;
        p.side = unit(rng_) < 0.5f ? -1.0f : 1.0f;
        // With stagger 0.04 the tenth icon (i = 9) leaves 0.36 s after the burst ends.
        p.flyDelay = stagger * i;
        particles_.push_back(p);
    }
}

void UIParticleEmitter::Stop() {
    particles_.clear();
}

std::vector<Vector2> UIParticleEmitter::ParticlePositions() const {
    std::vector<Vector2> out;
    for (auto& p : particles_) out.push_back(p.position);
    return out;
}

void UIParticleEmitter::Update() {
    if (particles_.empty()) return;
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    const bool hasTarget = static_cast<bool>(target);
    // Read again on each update, so icons in flight follow a moving target.
    const Vector2 goal = hasTarget ? CenterOnScreen(target.get()) : Vector2(0, 0);
    // The floors prevent a division by zero when a duration is set to 0.
    const float burst = std::max(burstDuration, 1e-4f), fly = std::max(flyDuration, 1e-4f);
    int finished = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        float b = Mathf::Clamp01(p.age / burst);
        // Halfway through the burst, b = 0.5 gives 1 - 0.125 = 0.875 of the way out.
        float eb = 1 - (1 - b) * (1 - b) * (1 - b);  // out-cubic spread
        Vector2 spread = p.origin + (p.burstPoint - p.origin) * eb;
        // Negative before the icon's turn, so the clamp holds it at 0 and the icon waits at its
        // burst point.
        float f = Mathf::Clamp01((p.age - burst - p.flyDelay) / fly);
        if (!hasTarget) {
            p.position = spread;
            p.alpha = 1 - f;
            p.scale = 1;
        } else {
            // A quadratic curve from the burst point to the target, bent to one side,
            // accelerating towards the end.
            float e = f * f;
            Vector2 d = goal - p.burstPoint;
            // The offset is d turned by 90 degrees and scaled: d = (100, 0) with curve 0.3 and
            // side 1 bends by (0, 30), which puts the control point 30 px beside the midpoint.
            Vector2 bend = Vector2(-d.y, d.x) * (curve * p.side);
            Vector2 ctrl = (p.burstPoint + goal) * 0.5f + bend;
            // Starts from spread rather than burstPoint, so at e = 0 the result is exactly the
            // spreading position and one formula covers both phases.
            Vector2 a = spread + (ctrl - spread) * e;
            Vector2 c = ctrl + (goal - ctrl) * e;
            p.position = a + (c - a) * e;
            p.scale = 1 + (endScale - 1) * e;
            p.alpha = 1;
        }
        if (f >= 1) {
            // Erasing here would invalidate the loop's iterators, so the entry is only marked;
            // ages start at 0, far from the -1e8 threshold used below.
            p.age = -1e9f;  // marks it finished
            ++finished;
        }
    }
    if (finished == 0) return;
    std::erase_if(particles_, [](const Particle& p) { return p.age < -1e8f; });
    const bool last = particles_.empty();
    // Listeners may play again or deactivate us: fire after the state is settled.
    for (int i = 0; i < finished; ++i) onParticleFinished.Invoke();
    if (firstArmed_) {
        // Disarmed before the call, so a listener that calls Play leaves the report armed for a
        // later finish.
        firstArmed_ = false;
        onFirstParticleFinished.Invoke();
    }
    // Both checks matter: last says this update emptied the list, and the second test drops the
    // event if a listener has started a new burst.
    if (last && particles_.empty()) onLastParticleFinished.Invoke();
}

void UIParticleEmitter::Populate(UIDrawContext& ctx) {
    if (particles_.empty()) return;
    const Color tint = DrawColor();
    const Color base(startColor.r * tint.r, startColor.g * tint.g, startColor.b * tint.b,
                     startColor.a * tint.a);
    const float ppu = PixelsPerUnit();
    static const std::vector<ColorVertex> quad = {{{0, 0}, Color::White()}, {{1, 0}, Color::White()},
                                                  {{1, 1}, Color::White()}, {{0, 0}, Color::White()},
                                                  {{1, 1}, Color::White()}, {{0, 1}, Color::White()}};
    const std::vector<ColorVertex>& tris = sprite ? sprite->triangles : quad;
    for (const Particle& p : particles_) {
        if (p.alpha <= 0) continue;
        Vector2 size = particleSize * ppu * p.scale;
        // Minimum corner of the icon, which keeps it centred on its position as it shrinks. Vertex
        // coordinates 0 to 1 span its full size.
        Vector2 lo = p.position - size * 0.5f;
        // Leftover vertices that do not form a whole triangle are ignored, and an empty list draws
        // nothing.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            Color c[3];
            Vector2 v[3];
            for (int k = 0; k < 3; ++k) {
                const ColorVertex& sv = tris[i + k];
                v[k] = lo + sv.p * size;
                c[k] = Color(sv.c.r * base.r, sv.c.g * base.g, sv.c.b * base.b, sv.c.a * base.a * p.alpha);
            }
            ctx.AddScreenTriangle(v[0], v[1], v[2], c[0], c[1], c[2]);
        }
    }
}

}  // namespace engine
