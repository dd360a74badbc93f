#pragma once
// Tweens: values animated over time by the world's TweenManager, in the frame's tween phase.
//
//   Tweens::To(getter, setter, end, duration).SetEase(Ease::OutBack).OnComplete(...);
//   DOScale(transform(), 1.2f, 0.3f).SetLoops(2, LoopType::Yoyo);
//   auto s = Tweens::CreateSequence(); s.Append(a).Join(b).AppendCallback(f);
//   co_await tween;   // inside a Routine: until it completes or is killed
//
// A Tween is a cheap value handle (slot + serial). Once its tween is killed (by hand, by
// auto-kill after completing, or because its target was destroyed) every call on it is a
// no-op and the queries answer as for a dead tween (IsActive, IsPlaying, IsComplete: false).
// A tween starts on its first step: the start value is read then, after any delay.
// Tweens nested in a sequence are driven by it: Kill/Complete/Pause/Play/Restart on them are
// no-ops, and they die with it.
// A callback that throws kills its own tween (with no further callbacks); the manager steps
// the other tweens of the frame and then rethrows the first error.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/content/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenManager;

ENGINE_ENUM(LoopType, Restart, Yoyo, Incremental)
// Fast: shortest way to the end angles; FastBeyond360: turns the full amounts; the AxisAdd
// modes add the given Euler rotation to the start (in local or world axes).
ENGINE_ENUM(RotateMode, Fast, FastBeyond360, LocalAxisAdd, WorldAxisAdd)

// How a tween turns eased progress into values. `Begin` runs on the tween's first step and
// reads the start; `Apply` gets the eased progress (0 at start, 1 at end, beyond for
// overshooting eases) and the number of whole loops to add (incremental loops).
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    virtual void Begin(bool relative) = 0;
    virtual void Apply(float eased, float loopOffset) = 0;
};

class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease e);
    // Overshoot for Back eases, amplitude (and period) for Elastic ones, flash count for Flash.
    Tween& SetEase(Ease e, float overshootOrAmplitude, float period = 0);
    Tween& SetDelay(float seconds);
    // loops: -1 = infinite (0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: runs on unscaled (real) time.
    Tween& SetUpdate(bool independentUpdate);
    // Ends silently once the target is destroyed; Tweens::Kill(target) finds it.
    Tween& SetTarget(Object* target);
    // End values become offsets from the start value.
    Tween& SetRelative(bool relative = true);
    // Default true: killed once complete. false keeps it for Restart.
    Tween& SetAutoKill(bool autoKill);
    Tween& SetId(int id);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    // complete=true jumps to the end and fires OnComplete first.
    void Kill(bool complete = false);
    // Jumps to the end (no effect with infinite loops).
    void Complete();
    void Pause();
    void Play();
    // Back to the start (the delay runs again) and playing.
    void Restart();

    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // One loop, or all loops (infinity when they are infinite). Delay not included.
    float Duration(bool includeLoops = true) const;
    // Time played after the delay: in all loops, or in the current one.
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Id() const;

    bool operator==(const Tween& o) const { return index_ == o.index_ && serial_ == o.serial_; }

    detail::WaitAwaiter operator co_await() const {
        Tween t = *this;
        return WaitUntil([t] { return !t.IsActive() || t.IsComplete(); });
    }

protected:
    friend class TweenManager;
    Tween(uint32_t index, uint64_t serial) : index_(index), serial_(serial) {}
    uint32_t index_ = 0;
    uint64_t serial_ = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;

    // The tween plays after everything already in the sequence.
    Sequence& Append(Tween t);
    // The tween plays with the previously appended or inserted one.
    Sequence& Join(Tween t);
    Sequence& Insert(float atPosition, Tween t);
    Sequence& AppendInterval(float seconds);
    // Shifts everything already in the sequence later.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atPosition, std::function<void()> fn);

    // The Tween settings, returning the sequence so building can go on.
    Sequence& SetEase(Ease e) { Tween::SetEase(e); return *this; }
    Sequence& SetEase(Ease e, float overshootOrAmplitude, float period = 0) {
        Tween::SetEase(e, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetDelay(float s) { Tween::SetDelay(s); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetUpdate(bool independent) { Tween::SetUpdate(independent); return *this; }
    Sequence& SetTarget(Object* target) { Tween::SetTarget(target); return *this; }
    Sequence& SetAutoKill(bool autoKill) { Tween::SetAutoKill(autoKill); return *this; }
    Sequence& SetId(int id) { Tween::SetId(id); return *this; }
    Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence& OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

private:
    friend class TweenManager;
    Sequence(uint32_t index, uint64_t serial) : Tween(index, serial) {}
};

// The current world's tween manager.
class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration);
    // A tween driven by a custom plugin.
    static Tween Custom(std::unique_ptr<TweenPlugin> plugin, float duration);
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
    static Sequence CreateSequence();
    // Kills the tweens (not those nested in sequences) whose target is `target`; returns how many.
    static int Kill(Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    // Reserves room so that this many tweens run without growing the pools.
    static void SetCapacity(int tweeners, int sequences);
    // Live tweens, nested ones included.
    static int ActiveCount();
};

// Transform shortcuts; each sets the transform as the tween's target.
Tween DOScale(Transform* t, float uniform, float duration);
Tween DOScale(Transform* t, Vector3 scale, float duration);
Tween DOMove(Transform* t, Vector3 position, float duration);
Tween DOLocalMove(Transform* t, Vector3 position, float duration);
Tween DOMoveY(Transform* t, float y, float duration);
Tween DOLocalMoveY(Transform* t, float y, float duration);
Tween DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
// Swings the scale towards start + punch and back, `vibrato` times, ending at the start.
// elasticity in [0, 1]: how far the swings go past the start on the way back.
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shakes the local position around its start with fading random offsets, ending at the start.
Tween DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10);
// Moves to `end` in world space while hopping `numJumps` times `jumpPower` high.
Tween DOJump(Transform* t, Vector3 end, float jumpPower, int numJumps, float duration);

}  // namespace engine
