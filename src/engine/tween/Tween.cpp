/*
 * Resolves tween handles to the manager's pooled records and edits those records in place.
 * Settings and queries look the record up afresh on each call and do nothing, or return a default,
 * when the handle is dead, so a chain on a finished tween is harmless. Control calls and sequence
 * building are passed on to the manager, which owns the records and moves them through time. The
 * factory functions wrap a getter and a setter in a plugin that reads its start value on the
 * tween's first step, and give that plugin to the manager.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// Serial 0 marks a default-constructed handle and is turned away before the world is asked.
// `manager` may be filled in even when Resolve then returns null, so callers must test the
// returned record, not the manager pointer.
TweenManager::Core* TweenManager::Lookup(const Tween& t, TweenManager** manager) {
    if (t.serial_ == 0) return nullptr;
    TweenManager* m = Find();
    if (!m) return nullptr;
    if (manager) *manager = m;
    return m->Resolve(t.index_, t.serial_);
}

// ============================================================================ Tween

Tween& Tween::SetEase(Ease e) {
    if (auto* c = TweenManager::Lookup(*this)) c->ease = e == Ease::Unset ? Ease::OutQuad : e;
    return *this;
}

Tween& Tween::SetEase(Ease e, float overshootOrAmplitude, float period) {
    if (auto* c = TweenManager::Lookup(*this)) {
        c->ease = e == Ease::Unset ? Ease::OutQuad : e;
        c->overshoot = overshootOrAmplitude;
        c->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = TweenManager::Lookup(*this)) {
        // Adopt copies the child's full length, delay included, into the sequence's item. Changing
        // the delay afterwards would leave that item with a stale length.
        if (c->parent != TweenManager::kNone) {
            Debug::LogWarning("Set the delay of a tween before adding it to a sequence");
            return *this;
        }
        // NaN, infinity and negative values all become 0, so FullDuration stays finite for a tween
        // with finite loops.
        c->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = TweenManager::Lookup(*this)) {
        if (c->parent != TweenManager::kNone) {
            Debug::LogWarning("Set the loops of a tween before adding it to a sequence");
            return *this;
        }
        // -5 is stored as -1, 0 becomes 1 and 3 stays 3. Goto takes loops - 1 as the index of the
        // last loop, so a stored 0 would break it.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool independentUpdate) {
    if (auto* c = TweenManager::Lookup(*this)) c->independent = independentUpdate;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto* c = TweenManager::Lookup(*this)) {
        c->target = Ref<Object>(target);
        // Kept beside the reference so that a tween that never had a target can be told from one
        // whose target is gone.
        c->hasTarget = target != nullptr;
    }
    return *this;
}

// Handed to the plugin's Begin, which runs on the first step only. A change after that has no
// effect, even after Restart, because `started` stays set.
Tween& Tween::SetRelative(bool relative) {
    if (auto* c = TweenManager::Lookup(*this)) c->relative = relative;
    return *this;
}

// Read right after a step or Complete() finishes the tween. Turning it on for a tween that is
// already complete does not kill it, since Update skips completed tweens.
Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = TweenManager::Lookup(*this)) c->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetId(int id) {
    if (auto* c = TweenManager::Lookup(*this)) c->id = id;
    return *this;
}

// Generates the callback setters. CallbacksOf allocates the callback block on first use, and a
// second call to the same setter replaces the earlier function instead of adding to it.
#define ENGINE_TWEEN_CALLBACK(Name, field)                                          \
    Tween& Tween::Name(std::function<void()> fn) {                                  \
        TweenManager* m = nullptr;                                                  \
        if (auto* c = TweenManager::Lookup(*this, &m)) m->CallbacksOf(*c).field = std::move(fn); \
        return *this;                                                               \
    }
ENGINE_TWEEN_CALLBACK(OnStart, onStart)
ENGINE_TWEEN_CALLBACK(OnUpdate, onUpdate)
ENGINE_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
ENGINE_TWEEN_CALLBACK(OnComplete, onComplete)
ENGINE_TWEEN_CALLBACK(OnKill, onKill)
#undef ENGINE_TWEEN_CALLBACK

void Tween::Kill(bool complete) {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->KillCore(*c, complete);
}

void Tween::Complete() {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->CompleteCore(*c);
}

void Tween::Pause() {
    // A parent moves its children through Goto, which does not look at `playing`. Clearing the
    // flag on a nested tween would not stop it and would only change what IsPlaying answers.
    if (auto* c = TweenManager::Lookup(*this); c && c->parent == TweenManager::kNone) c->playing = false;
}

// Does not revive a completed tween, because `complete` stays set and Update skips it; Restart
// clears that flag.
void Tween::Play() {
    if (auto* c = TweenManager::Lookup(*this); c && c->parent == TweenManager::kNone) c->playing = true;
}

void Tween::Restart() {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->RestartCore(*c);
}

bool Tween::IsActive() const { return TweenManager::Lookup(*this) != nullptr; }

// True during the delay as well, since `playing` is set when the record is allocated.
bool Tween::IsPlaying() const {
    auto* c = TweenManager::Lookup(*this);
    return c && c->playing && !c->complete;
}

bool Tween::IsComplete() const {
    auto* c = TweenManager::Lookup(*this);
    return c && c->complete;
}

// With 2 seconds per loop and 3 loops this gives 6, or 2 without loops. A dead handle gives 0.
float Tween::Duration(bool includeLoops) const {
    auto* c = TweenManager::Lookup(*this);
    if (!c) return 0;
    if (!includeLoops) return c->duration;
    if (c->loops < 0) return std::numeric_limits<float>::infinity();
    return c->duration * static_cast<float>(c->loops);
}

float Tween::Elapsed(bool includeLoops) const {
    auto* c = TweenManager::Lookup(*this);
    if (!c || !c->started) return 0;
    // `elapsed` counts the delay too, so it is taken off here. With delay 1, duration 2, 4 loops
    // and elapsed 6, t is 5; two loops are completed, so the current loop is at 5 - 4 = 1.
    double t = std::max(0.0, c->elapsed - c->delay);
    if (includeLoops) return static_cast<float>(t);
    // After the last loop completedLoops equals loops, so the subtraction below would give 0
    // instead of the end of the loop.
    if (c->complete) return c->duration;
    if (c->duration <= 0) return 0;
    return static_cast<float>(t - c->completedLoops * static_cast<double>(c->duration));
}

int Tween::CompletedLoops() const {
    auto* c = TweenManager::Lookup(*this);
    return c ? c->completedLoops : 0;
}

int Tween::Id() const {
    auto* c = TweenManager::Lookup(*this);
    return c ? c->id : -1;
}

// ============================================================================ Sequence

Sequence& Sequence::Append(Tween t) {
    TweenManager* m = nullptr;
    // The current duration is the start position, so gaps left by AppendInterval count. Appending
    // a 1 second tween to a 2 second sequence places it from 2 to 3.
    if (auto* c = TweenManager::Lookup(*this, &m)) m->Adopt(*c, index_, t, c->duration, false);
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    TweenManager* m = nullptr;
    // The position 0 is ignored: with `join` set, Adopt uses the start of the last tween added.
    if (auto* c = TweenManager::Lookup(*this, &m)) m->Adopt(*c, index_, t, 0, true);
    return *this;
}

Sequence& Sequence::Insert(float atPosition, Tween t) {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->Adopt(*c, index_, t, std::max(0.0f, atPosition), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* c = TweenManager::Lookup(*this);
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!c || !(seconds > 0)) return *this;
    if (c->started) {
        Debug::LogWarning("An interval can only be added to a sequence before the sequence starts playing; build it first");
        return *this;
    }
    // An interval is not an item, only extra length that the next Append starts after. lastStart
    // is left alone, so a Join that follows still pairs with the tween before the gap.
    c->duration += seconds;
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* c = TweenManager::Lookup(*this);
    if (!c || !(seconds > 0)) return *this;
    if (c->started) {
        Debug::LogWarning("An interval can only be added to a sequence before the sequence starts playing; build it first");
        return *this;
    }
    for (auto& it : c->seq->items) it.start += seconds;
    // Moves with the items so that a later Join still lines up with the same tween. A tween at 1
    // shifted by 0.5 starts at 1.5, and so does one joined to it.
    c->seq->lastStart += seconds;
    c->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->AddCallback(*c, c->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
    TweenManager* m = nullptr;
    if (auto* c = TweenManager::Lookup(*this, &m)) m->AddCallback(*c, atPosition, std::move(fn));
    return *this;
}

// ============================================================================ Tweens

namespace {

// start + change * k, for every tweenable value type.
float Step(float start, float change, float k) { return start + change * k; }
Vector2 Step(const Vector2& start, const Vector2& change, float k) { return start + change * k; }
Vector3 Step(const Vector3& start, const Vector3& change, float k) { return start + change * k; }
Color Step(const Color& s, const Color& c, float k) {
    return {s.r + c.r * k, s.g + c.g * k, s.b + c.b * k, s.a + c.a * k};
}
float Diff(float end, float start) { return end - start; }
Vector2 Diff(const Vector2& end, const Vector2& start) { return end - start; }
Vector3 Diff(const Vector3& end, const Vector3& start) { return end - start; }
// Channel differences may be negative: going from 0.8 to 0.2 gives -0.6, which Step then adds in
// proportion.
Color Diff(const Color& e, const Color& s) { return {e.r - s.r, e.g - s.g, e.b - s.b, e.a - s.a}; }

// Adapts a getter and setter pair to the plugin interface. start_ and change_ mean nothing until
// Begin has run, so Apply must not come first.
template <class T>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}
    void Begin(bool relative) override {
        start_ = getter_();
        // From 2 to an end value of 5 the change is 3. When relative, the 5 is itself the change
        // and the tween ends at 7.
        change_ = relative ? end_ : Diff(end_, start_);
    }
    // Whole loops add whole changes: with start 10, change 3, loopOffset 2 and eased 0.5 the
    // setter gets 10 + 3 * 2.5 = 17.5.
    void Apply(float eased, float loopOffset) override { setter_(Step(start_, change_, loopOffset + eased)); }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T end_, start_{}, change_{};
};

template <class T>
Tween MakeTo(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    // An empty function would otherwise throw only when first called, on a later step and far from
    // the faulty call.
    if (!getter || !setter) throw std::invalid_argument("Tweens::To needs both a getter and a setter");
    return World::Get().System<TweenManager>().CreateTweener(
        std::make_unique<ValuePlugin<T>>(std::move(getter), std::move(setter), end), duration);
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return MakeTo<float>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue, float duration) {
    return MakeTo<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float duration) {
    return MakeTo<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}
Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float duration) {
    return MakeTo<Color>(std::move(getter), std::move(setter), endValue, duration);
}

Tween Tweens::Custom(std::unique_ptr<TweenPlugin> plugin, float duration) {
    // The manager accepts a null plugin, as delayed calls have none, so without this check the
    // tween would run and change nothing.
    if (!plugin) throw std::invalid_argument("Tweens::Custom needs a plugin");
    return World::Get().System<TweenManager>().CreateTweener(std::move(plugin), duration);
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    return World::Get().System<TweenManager>().CreateDelayedCall(delay, std::move(callback), ignoreTimeScale);
}

Sequence Tweens::CreateSequence() { return World::Get().System<TweenManager>().CreateSequence(); }

int Tweens::Kill(Object* target, bool complete) {
    TweenManager* m = TweenManager::Find();
    return m ? m->KillTarget(target, complete) : 0;
}

void Tweens::KillAll(bool complete) {
    if (TweenManager* m = TweenManager::Find()) m->KillAll(complete);
}

void Tweens::SetCapacity(int tweeners, int sequences) {
    // Tweeners and sequences share one pool, so the two counts are added after negative ones are
    // raised to 0.
    World::Get().System<TweenManager>().Reserve(std::max(0, tweeners) + std::max(0, sequences));
}

int Tweens::ActiveCount() {
    TweenManager* m = TweenManager::Find();
    return m ? m->ActiveCount() : 0;
}

}  // namespace engine
