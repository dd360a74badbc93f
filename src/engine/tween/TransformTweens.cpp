// Transform shortcuts. Each tween targets its transform, so the manager stops it before
// any setter could reach a destroyed one; the raw pointers below are safe for that reason.
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

// Rejects a null transform before a tween captures the pointer; what puts the shortcut's name in
// the message.
Transform* Need(Transform* t, const char* what) {
    if (!t) throw std::invalid_argument(std::string(what) + " needs a transform");
    return t;
}

// Brings an angle into -180..180. fmod keeps the sign, so both sides need a correction: 350
// becomes -10 and -270 becomes 90.
float WrapAngle(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg < -180) deg += 360;
    return deg;
}

// Turns a transform in world or local space. Apply works from the rotation saved by Begin, not
// from the current one, so errors do not build up from step to step.
class RotatePlugin final : public TweenPlugin {
public:
    RotatePlugin(Transform* t, Vector3 euler, RotateMode mode, bool world)
        : t_(t), euler_(euler), mode_(mode), world_(world) {}
    // Reads the starting rotation when the tween begins, not when it is built, so changes made in
    // between are respected.
    void Begin(bool relative) override {
        startQ_ = world_ ? t_->rotation() : t_->localRotation();
        startEuler_ = QuaternionToEuler(startQ_);
        switch (mode_) {
            case RotateMode::Fast: {
                Vector3 d = relative ? euler_ : euler_ - startEuler_;
                // Each axis takes its short way round: from 170 to -170 the difference of -340
                // becomes 20. Relative turns are wrapped too, so 270 becomes -90.
                change_ = Vector3(WrapAngle(d.x), WrapAngle(d.y), WrapAngle(d.z));
                break;
            }
            // Unwrapped, so a relative 720 makes two full turns.
            case RotateMode::FastBeyond360: change_ = relative ? euler_ : euler_ - startEuler_; break;
            case RotateMode::LocalAxisAdd:
            // The axis modes take the angles as an amount to add, whatever relative says.
            case RotateMode::WorldAxisAdd: change_ = euler_; break;
        }
    }
    void Apply(float eased, float loopOffset) override {
        // loopOffset extends the turn past one pass: an offset of 1 with eased 0.5 applies one and
        // a half times the change.
        const float k = loopOffset + eased;
        Quaternion q;
        switch (mode_) {
            // Multiplying on the right turns about the object's own starting axes; on the left, as
            // in the next case, about the axes of the surrounding space.
            case RotateMode::LocalAxisAdd: q = startQ_ * EulerToQuaternion(change_ * k); break;
            case RotateMode::WorldAxisAdd: q = EulerToQuaternion(change_ * k) * startQ_; break;
            default: q = EulerToQuaternion(startEuler_ + change_ * k); break;
        }
        if (world_)
            t_->setRotation(q);
        else
            t_->setLocalRotation(q);
    }

private:
    Transform* t_;
    Vector3 euler_;
    RotateMode mode_;
    bool world_;
    Quaternion startQ_{1, 0, 0, 0};
    Vector3 startEuler_{0}, change_{0};
};

// Alternating half-swings of linearly fading size: towards the punch, then back past the
// start (scaled by elasticity), ending exactly at the start.
class PunchScalePlugin final : public TweenPlugin {
public:
    // At least one swing is made. Elasticity 0 removes the swings past the start, and 1 leaves
    // them at full size.
    PunchScalePlugin(Transform* t, Vector3 punch, int vibrato, float elasticity)
        : t_(t), punch_(punch), swings_(std::max(1, vibrato)), elasticity_(std::clamp(elasticity, 0.0f, 1.0f)) {}
    // The relative flag has no effect, since the punch is already an offset from the start.
    void Begin(bool) override { start_ = t_->localScale(); }
    void Apply(float eased, float) override {
        const float e = std::clamp(eased, 0.0f, 1.0f);
        // Each half-swing is half a sine wave. With 2 swings and elasticity 0.5, e = 0.25 adds
        // 0.75 of the punch, and e = 0.75 takes away 0.5 * 0.25 = 0.125 of it.
        float wave = std::sin(Mathf::PI * static_cast<float>(swings_) * e);
        if (wave < 0) wave *= elasticity_;
        // The factor 1 - e is 0 at the end, so the scale returns to start_ whatever the wave's
        // value.
        t_->setLocalScale(start_ + punch_ * (wave * (1 - e)));
    }

private:
    Transform* t_;
    Vector3 punch_;
    int swings_;
    float elasticity_;
    Vector3 start_{1};
};

// Random offsets of fading strength visited in turn, from and back to the start. The offsets
// come from a private generator so shaking never disturbs the game's random sequence.
class ShakePositionPlugin final : public TweenPlugin {
public:
    // Builds the whole path up front, so Apply only interpolates between stored points.
    ShakePositionPlugin(Transform* t, float duration, float strength, int vibrato) : t_(t) {
        static std::atomic<uint32_t> seeds{0x9E3779B9u};
        // Each shake takes a different seed. The | 1u keeps the state from being 0, which the
        // xorshift steps below could never leave. Only the counter itself is shared, so relaxed
        // ordering is enough.
        uint32_t state = seeds.fetch_add(0x6D2B79F5u, std::memory_order_relaxed) | 1u;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return static_cast<float>(state) / 4294967295.0f * 2 - 1;
        };
        // Number of path segments: duration 0.5 with vibrato 10 gives 5. The minimum of 2
        // guarantees a displaced point between the two ends, and the maximum bounds the memory
        // used.
        const int n = std::clamp(static_cast<int>(std::lround(std::max(0.0f, duration) * std::max(1, vibrato))), 2, 1000);
        // n segments need n + 1 points. The loop skips the first and last, which stay zero so the
        // shake starts and ends at rest.
        points_.resize(n + 1, Vector3(0));
        for (int i = 1; i < n; ++i) {
            Vector3 dir(next(), next(), next());
            float len = glm::length(dir);
            // A nearly zero vector has no usable direction, so a fixed one replaces it.
            dir = len > 1e-4f ? dir / len : Vector3(1, 0, 0);
            // With n = 5 and strength 1 the offsets are 0.8, 0.6, 0.4 and 0.2 long.
            points_[i] = dir * (strength * (1 - static_cast<float>(i) / static_cast<float>(n)));
        }
    }
    void Begin(bool) override { start_ = t_->localPosition(); }
    void Apply(float eased, float) override {
        const float x = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(points_.size() - 1);
        // At eased = 1 the cap leaves i on the last segment with f = 1, so points_[i + 1] still
        // exists.
        const size_t i = std::min(static_cast<size_t>(x), points_.size() - 2);
        const float f = x - static_cast<float>(i);
        t_->setLocalPosition(start_ + points_[i] + (points_[i + 1] - points_[i]) * f);
    }

private:
    Transform* t_;
    std::vector<Vector3> points_;
    Vector3 start_{0};
};

// Straight to the end while hopping: each hop is a parabola `power` high.
class JumpPlugin final : public TweenPlugin {
public:
    JumpPlugin(Transform* t, Vector3 end, float power, int jumps)
        : t_(t), end_(end), power_(power), jumps_(std::max(1, jumps)) {}
    // The start is a world position, and so is end_ unless the tween is relative.
    void Begin(bool relative) override {
        start_ = t_->position();
        change_ = relative ? end_ : end_ - start_;
    }
    void Apply(float eased, float loopOffset) override {
        // The straight path uses eased unclamped plus the loop offset, so an overshooting ease
        // carries past the end, while the hops below use the clamped value.
        Vector3 p = start_ + change_ * (loopOffset + eased);
        const float hops = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(jumps_);
        const float u = hops - std::floor(hops);
        // u * (1 - u) peaks at 0.25, so the 4 makes the top exactly power_ high. With 2 jumps,
        // eased 0.25 gives u = 0.5, the top of the first hop. At eased = 1, u is 0 and the
        // transform is back on the path.
        p.y += power_ * 4 * u * (1 - u);
        t_->setPosition(p);
    }

private:
    Transform* t_;
    Vector3 end_;
    float power_;
    int jumps_;
    Vector3 start_{0}, change_{0};
};

}  // namespace

// The null check happens in the vector overload.
Tween DOScale(Transform* t, float uniform, float duration) { return DOScale(t, Vector3(uniform), duration); }

Tween DOScale(Transform* t, Vector3 scale, float duration) {
    Need(t, "DOScale");
    // The getter supplies the current scale and the setter writes each step. SetTarget must stay,
    // as it ties the tween to the transform both lambdas point at.
    return Tweens::To([t] { return t->localScale(); }, [t](Vector3 v) { t->setLocalScale(v); }, scale, duration)
        .SetTarget(t);
}

Tween DOMove(Transform* t, Vector3 position, float duration) {
    Need(t, "DOMove");
    return Tweens::To([t] { return t->position(); }, [t](Vector3 v) { t->setPosition(v); }, position, duration)
        .SetTarget(t);
}

Tween DOLocalMove(Transform* t, Vector3 position, float duration) {
    Need(t, "DOLocalMove");
    return Tweens::To([t] { return t->localPosition(); }, [t](Vector3 v) { t->setLocalPosition(v); }, position,
                      duration)
        .SetTarget(t);
}

Tween DOMoveY(Transform* t, float y, float duration) {
    Need(t, "DOMoveY");
    return Tweens::To([t] { return t->position().y; },
                      [t](float v) {
                          // The position is read afresh at each step and only y is replaced, so
                          // something else can move x and z during the tween.
                          Vector3 p = t->position();
                          p.y = v;
                          t->setPosition(p);
                      },
                      y, duration)
        .SetTarget(t);
}

Tween DOLocalMoveY(Transform* t, float y, float duration) {
    Need(t, "DOLocalMoveY");
    return Tweens::To([t] { return t->localPosition().y; },
                      [t](float v) {
                          // Works on the local position, so y stays relative to the parent while
                          // the parent moves.
                          Vector3 p = t->localPosition();
                          p.y = v;
                          t->setLocalPosition(p);
                      },
                      y, duration)
        .SetTarget(t);
}

Tween DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    Need(t, "DORotate");
    // true selects world rotation; DOLocalRotate passes false to the same plugin.
    return Tweens::Custom(std::make_unique<RotatePlugin>(t, euler, mode, true), duration).SetTarget(t);
}

Tween DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    Need(t, "DOLocalRotate");
    return Tweens::Custom(std::make_unique<RotatePlugin>(t, euler, mode, false), duration).SetTarget(t);
}

Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Need(t, "DOPunchScale");
    return Tweens::Custom(std::make_unique<PunchScalePlugin>(t, punch, vibrato, elasticity), duration).SetTarget(t);
}

Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato) {
    Need(t, "DOShakePosition");
    // The duration is used twice: the plugin derives its number of segments from it, and the tween
    // its running time.
    return Tweens::Custom(std::make_unique<ShakePositionPlugin>(t, duration, strength, vibrato), duration).SetTarget(t);
}

Tween DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration) {
    Need(t, "DOJump");
    // A numJumps below 1 still gives one hop, as the plugin raises it.
    return Tweens::Custom(std::make_unique<JumpPlugin>(t, end, jumpPower, numJumps), duration).SetTarget(t);
}

}  // namespace engine
