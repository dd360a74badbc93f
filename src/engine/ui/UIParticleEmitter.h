#pragma once
// A burst of icons that fly to a target: Play() spawns `count` icons at the emitter's centre;
// they spread out over burstDuration, then one after another (stagger apart) fly along a
// bent path to the target's centre over flyDuration, shrinking to endScale, and finish on
// arrival. Without a target they spread and fade out in place.
//   onParticleFinished       every icon that finishes
//   onFirstParticleFinished  the first icon that finishes after the report was armed; Play()
//                            and ArmFirstParticle() arm it, firing disarms it
//   onLastParticleFinished   when the last icon in flight finishes
// Icons are drawn in screen space where the emitter sits in the hierarchy; they never catch
// ray-casts. Time is game time, or real time with useUnscaledTime.
#include <random>
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class RectTransform;

class UIParticleEmitter : public Graphic {
    ENGINE_COMPONENT(UIParticleEmitter)
public:
    UIParticleEmitter();

    SpritePtr sprite;  // the icon; a plain square without one
    Color startColor = Color::White();
    int count = 10;
    Vector2 particleSize{80, 80};  // canvas units
    float burstRadius = 160;       // canvas units
    float burstDuration = 0.35f;
    float flyDuration = 0.6f;
    float stagger = 0.04f;
    float curve = 0.3f;  // sideways bend of the flight, as a fraction of its length
    float endScale = 0.6f;
    bool useUnscaledTime = false;
    bool playOnEnable = false;
    Ref<RectTransform> target;

    BoundEvent onParticleFinished;
    BoundEvent onFirstParticleFinished;
    BoundEvent onLastParticleFinished;

    // Adds a burst (icons already in flight keep flying) and arms the first-finish report.
    void Play();
    // Removes every icon at once; no events.
    void Stop();
    void ArmFirstParticle() { firstArmed_ = true; }
    void SetTexture(SpritePtr s) { sprite = std::move(s); }
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Screen position of each icon in flight (for tests and tools).
    std::vector<Vector2> ParticlePositions() const;

    void Update() override;
    void Populate(UIDrawContext& ctx) override;
    bool HitTest(Vector2) const override { return false; }

    static void Reflect(TypeBuilder<UIParticleEmitter>& t);
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Particle {
        Vector2 origin;      // screen px
        Vector2 burstPoint;  // screen px
        float side;          // which way the path bends
        float age = 0;
        float flyDelay = 0;  // after the burst
        Vector2 position;
        float scale = 1;
        float alpha = 1;
    };
    Vector2 CenterOnScreen(const RectTransform* rt) const;
    float PixelsPerUnit() const;

    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool firstArmed_ = false;
};

}  // namespace engine
