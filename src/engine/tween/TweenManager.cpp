/*
 * Keeps tweens and sequences as records in one chunked pool and moves the unparented ones forward
 * each frame. Update passes each playing root to Goto, which turns an absolute time into a loop
 * and a position, applies the plugin or moves the sequence's timeline, and fires callbacks; a
 * sequence calls Goto again for its children. Callbacks may kill, restart or create tweens in the
 * middle of a step, so the stepping code rechecks `alive`, `serial` or `epoch` after them. Death
 * has two stages: MarkDead ends a tween at once, and Compact releases its plugin and callbacks
 * later, when no step or control call is running.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Serials are process-unique, so a handle kept past its world never names a newer tween.
std::atomic<uint64_t> nextSerial{1};

// Raises a count for the length of a scope and lowers it on exit, also when a callback throws.
// busy_ holds off Compact and suppress_ mutes callbacks; as counts, not flags, they can nest. With
// `active` false it does nothing.
struct Counter {
    int& n;
    bool on;
    explicit Counter(int& v, bool active = true) : n(v), on(active) {
        if (on) ++n;
    }
    ~Counter() {
        if (on) --n;
    }
    Counter(const Counter&) = delete;
};

// A sequence cannot cross more loops than this in one step; beyond it the middle ones are
// skipped (their callbacks too).
constexpr int kMaxLoopCrossings = 64;
// Callbacks fired per step for loops completed in that step, at most.
constexpr int kMaxStepCallbacks = 64;

}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {}

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Current() {
    World* w = World::Current();
    return w ? &w->System<TweenManager>() : nullptr;
}

TweenManager* TweenManager::Find() {
    World* w = World::Current();
    return w ? w->FindSystem<TweenManager>() : nullptr;
}

void TweenManager::OnTweens() {
    const TimeState& t = world_.time();
    Update(t.deltaTime, t.unscaledDeltaTime);
}

void TweenManager::OnWorldShutdown() {
    // Objects are gone: no callback may run any more.
    for (uint32_t i = 0; i < slots_; ++i) {
        Core& c = At(i);
        // MarkDead fires no onKill, unlike KillCore. Walking all slots instead of active_ reaches
        // nested tweens directly.
        if (c.alive) MarkDead(c);
    }
    Compact();
}

// ============================================================================ pool

std::pair<uint32_t, TweenManager::Core*> TweenManager::Allocate(Kind kind) {
    // Tweens killed by hand between steps pile up in dead_, so a large backlog is swept here,
    // before a slot is picked, and the freed slots can be reused at once.
    if (!stepping_ && busy_ == 0 && dead_.size() >= 256) Compact();
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = slots_++;
        // Growing chunks_ moves only the pointers to the chunks, so a Core& held across a callback
        // that creates tweens stays valid. Reserve may already have added the chunk, hence the
        // size test.
        if ((index >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Core[]>(kChunkSize));
    }
    Core& c = At(index);
    c = Core{};
    // The new serial is what makes handles and active_ entries of the slot's previous tween stop
    // matching.
    c.serial = nextSerial.fetch_add(1, std::memory_order_relaxed);
    c.index = index;
    c.kind = kind;
    c.alive = true;
    c.playing = true;
    ++alive_;
    active_.push_back({index, c.serial});
    return {index, &c};
}

void TweenManager::Reserve(int tweens) {
    if (tweens <= 0) return;
    // Only adds chunks and leaves slots_ alone: the new records stay unused until Allocate reaches
    // them.
    const uint32_t want = static_cast<uint32_t>(tweens);
    while (chunks_.size() * kChunkSize < want) chunks_.push_back(std::make_unique<Core[]>(kChunkSize));
    active_.reserve(want);
    free_.reserve(want);
    dead_.reserve(want);
}

TweenManager::Core* TweenManager::Resolve(uint32_t index, uint64_t serial) {
    // A handle kept from another world may carry an index beyond this pool, so the bound is
    // checked before the record is read.
    if (serial == 0 || index >= slots_) return nullptr;
    Core& c = At(index);
    return c.serial == serial && c.alive ? &c : nullptr;
}

TweenManager::Callbacks& TweenManager::CallbacksOf(Core& c) {
    if (!c.callbacks) c.callbacks = std::make_unique<Callbacks>();
    return *c.callbacks;
}

void TweenManager::Compact() {
    // Callers further up the stack may hold records or be running a function stored in one, so
    // nothing is released until they are done.
    if (stepping_ || busy_ > 0) return;
    // Keeps a destructor that kills or creates tweens below from entering Compact again.
    Counter busy(busy_);
    // Nested tweens leave the list too, since their parent moves them from now on.
    std::erase_if(active_, [this](const Entry& e) {
        const Core& c = At(e.index);
        return c.serial != e.serial || !c.alive || c.parent != kNone;
    });
    // Releasing may run destructors of captured state, which may kill more tweens.
    while (!dead_.empty()) {
        std::vector<uint32_t> batch;
        // Kills made by those destructors push onto dead_, so the loop runs over a swapped-out
        // batch and the outer loop picks up the new ones.
        batch.swap(dead_);
        for (uint32_t index : batch) {
            Core& c = At(index);
            if (c.alive || c.serial == 0) continue;
            // These locals are destroyed at the end of the iteration, when the slot is already
            // cleared and listed as free. A destructor that creates a tween may therefore reuse
            // this very slot.
            auto plugin = std::move(c.pluginOwner);
            auto callbacks = std::move(c.callbacks);
            auto seq = std::move(c.seq);
            c.target.reset();
            c.plugin = nullptr;
            c.serial = 0;
            free_.push_back(index);
        }
    }
}

// ============================================================================ creation

Tween TweenManager::CreateTweener(std::unique_ptr<TweenPlugin> plugin, float duration) {
    auto [index, c] = Allocate(Kind::Tweener);
    c->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    c->pluginOwner = std::move(plugin);
    c->plugin = c->pluginOwner.get();
    return Tween(index, c->serial);
}

Sequence TweenManager::CreateSequence() {
    auto [index, c] = Allocate(Kind::Sequence);
    // The ease of a sequence bends its whole timeline, so Linear lets the children run at their
    // own pace.
    c->ease = Ease::Linear;
    c->seq = std::make_unique<SequenceData>();
    return Sequence(index, c->serial);
}

Tween TweenManager::CreateDelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    // The wait is the tween's duration, not its delay, so Elapsed and Duration report it. With no
    // plugin, Goto only counts time and fires callbacks.
    Tween t = CreateTweener(nullptr, delay);
    Core& c = At(t.index_);
    c.ease = Ease::Linear;
    c.independent = ignoreTimeScale;
    // Kept in its own slot, fired just before onComplete, so the caller can still set OnComplete
    // on the returned tween.
    CallbacksOf(c).call = std::move(callback);
    return t;
}

// ============================================================================ stepping

double TweenManager::FullDuration(const Core& c) {
    // The delay runs once, not per loop: delay 0.5, duration 2 and 3 loops end at 6.5.
    if (c.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(c.delay) + static_cast<double>(c.duration) * c.loops;
}

void TweenManager::Update(float dt, float unscaledDt) {
    if (stepping_) return;  // a callback stepping the world again
    std::exception_ptr error;
    {
        // Clears stepping_ when the block ends, also on an exception. The block must close before
        // Compact below, which returns at once while the flag is set.
        struct Flag {
            bool& f;
            ~Flag() { f = false; }
        } flag{stepping_};
        stepping_ = true;
        // Tweens created by callbacks during this step land past n and wait for the next one.
        const size_t n = active_.size();
        for (size_t i = 0; i < n; ++i) {
            // A copy, because a callback that creates a tween may reallocate active_.
            const Entry e = active_[i];
            Core& c = At(e.index);
            if (c.serial != e.serial || !c.alive || c.parent != kNone || !c.playing || c.complete) continue;
            const double d = c.independent ? unscaledDt : dt;
            // Skips tweens whose clock stands still, so a time scale of 0 fires no onUpdate.
            if (!(d > 0)) continue;
            try {
                Goto(c, c.elapsed + d);
                // The callbacks run by Goto may have killed or restarted the tween, so its state
                // is read again before the auto-kill.
                if (c.serial == e.serial && c.alive && c.complete && c.autoKill && c.parent == kNone) KillCore(c, false);
            } catch (...) {
                if (!error) error = std::current_exception();
                if (c.serial == e.serial) MarkDead(c);
            }
        }
    }
    Compact();
    if (error) std::rethrow_exception(error);
}

// False tells the caller to abandon its step: the callback killed the tween, or a control call on
// it changed `epoch`. An empty or muted callback counts as success.
bool TweenManager::Fire(Core& c, std::function<void()> Callbacks::*which) {
    if (suppress_ > 0 || !c.callbacks) return true;
    std::function<void()>& slot = (*c.callbacks).*which;
    if (!slot) return true;
    return FireFn(c, slot);
}

bool TweenManager::FireFn(Core& c, std::function<void()>& slot) {
    const uint64_t serial = c.serial;
    const uint32_t epoch = c.epoch;
    // The callback runs from a local, so it may replace itself (or be dropped) safely.
    struct Restore {
        Core& c;
        std::function<void()>& slot;
        uint64_t serial;
        std::function<void()> fn;
        ~Restore() {
            // Puts the function back unless the callback installed another. The serial is tested
            // first because `slot` lives in the callback block, which goes away when the record is
            // released.
            if (c.serial == serial && !slot) slot = std::move(fn);
        }
    } run{c, slot, serial, std::move(slot)};
    // A moved-from std::function is in an unspecified state; clearing it lets Restore tell whether
    // a new one was set.
    slot = nullptr;
    run.fn();
    return c.alive && c.serial == serial && c.epoch == epoch;
}

// Moves a tween to an absolute position on its own clock, delay included. False means that it died
// or that a callback took control of it, and the caller must then leave it alone.
bool TweenManager::Goto(Core& c, double position) {
    Counter busy(busy_);
    if (TargetGone(c)) {
        MarkDead(c);
        return false;
    }
    const uint32_t epoch = c.epoch;
    auto still = [&] { return c.alive && c.epoch == epoch; };
    position = std::clamp(position, 0.0, FullDuration(c));
    const double prev = c.elapsed;
    // Lets a sequence send a finished child to its end on each step without firing its callbacks
    // again.
    if (c.started && position == prev) return true;
    c.elapsed = position;

    bool quiet = false;
    if (position < c.delay) {
        // Nothing has been shown yet, or the tween was already within its delay, so there is no
        // value to put back. With delay 1, going from 1.5 to 0.5 does go on and applies the start.
        if (!c.started || prev <= c.delay) return true;
        quiet = true;  // moved back into the delay: show the start without callbacks
    }
    Counter hush(suppress_, quiet);

    if (!c.started) {
        // Stays set for the life of the tween, so a restart reuses the start value read here and
        // does not fire onStart again.
        c.started = true;
        if (c.plugin) {
            c.plugin->Begin(c.relative);
            if (!still()) return false;
        }
        if (!Fire(c, &Callbacks::onStart)) return false;
    }

    // Where in which loop.
    const double t = std::max(0.0, position - c.delay);
    const double dur = c.duration;
    int loop;
    int steps;  // loops completed
    double pos;
    bool done = false;
    // A tween without length finishes at once with all its loops counted: for 3 loops, loop is 2
    // and steps is 3.
    if (dur <= 0) {
        pos = 0;
        if (c.loops >= 0) {
            done = true;
            loop = c.loops - 1;
        } else {
            loop = c.completedLoops;  // every step plays one whole loop
        }
        steps = loop + 1;
    } else if (c.loops >= 0 && t >= dur * c.loops) {
        // The end belongs to the last loop, not to one after it. With duration 2, 3 loops and t =
        // 6 this gives loop 2 at position 2, where the division below would give loop 3 at 0.
        done = true;
        loop = c.loops - 1;
        steps = c.loops;
        pos = dur;
    } else {
        const double q = std::floor(t / dur);
        // For t = 5 and dur = 2 this is loop 2, leaving position 1. The cap comes before the cast
        // because converting a double that does not fit an int is undefined.
        loop = q < 2e9 ? static_cast<int>(q) : 2000000000;
        pos = t - loop * dur;
        // Rounding in the division can leave pos at a full duration or slightly below 0; both are
        // moved back into range.
        if (pos >= dur) {
            ++loop;
            pos -= dur;
        }
        if (pos < 0) pos = 0;
        steps = loop;
    }
    const int prevSteps = c.completedLoops;
    // Stored before any callback runs, so CompletedLoops and IsComplete already give the new state
    // inside one.
    c.completedLoops = steps;
    const bool wasComplete = c.complete;
    c.complete = done;

    if (c.kind == Kind::Sequence) {
        if (!MoveSequence(c, loop, pos, position < prev)) return false;
    } else if (c.plugin) {
        // Begin or onStart may have destroyed the target since the check at the top.
        if (TargetGone(c)) {
            MarkDead(c);
            return false;
        }
        float p = dur > 0 ? static_cast<float>(pos / dur) : 1.0f;
        // Odd loops run backwards. A yoyo of 2 loops ends in loop 1 with p = 1, which becomes 0,
        // so it finishes on its start value.
        if (c.loopType == LoopType::Yoyo && (loop & 1)) p = 1 - p;
        const float eased = Evaluate(c.ease, p, c.overshoot, c.period);
        c.plugin->Apply(eased, c.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f);
        if (!still()) return false;
    }

    if (c.callbacks && suppress_ == 0) {
        if (!Fire(c, &Callbacks::onUpdate)) return false;
        // One call per loop crossed: going from 1 completed loop to 4 fires three times, and
        // moving back fires none.
        for (int k = prevSteps; k < steps && k < prevSteps + kMaxStepCallbacks; ++k)
            if (!Fire(c, &Callbacks::onStepComplete)) return false;
        // Only the change to complete fires these, so moving a tween that is already complete does
        // not repeat them.
        if (done && !wasComplete) {
            if (!Fire(c, &Callbacks::call)) return false;
            if (!Fire(c, &Callbacks::onComplete)) return false;
        }
    }
    return true;
}

// Travels from the stored lastLoop and lastT to the new place instead of jumping, so that children
// and callbacks on the way are visited.
bool TweenManager::MoveSequence(Core& c, int loop, double loopPos, bool jumpedBack) {
    SequenceData& s = *c.seq;
    const double D = c.duration;
    const bool yoyo = c.loopType == LoopType::Yoyo;
    // Maps a position in a loop to a timeline position. With D = 4, a linear ease and p = 1, an
    // odd yoyo loop gives 3.
    auto timeline = [&](int l, double p) {
        if (D <= 0) return 0.0;
        float u = static_cast<float>(p / D);
        if (yoyo && (l & 1)) u = 1 - u;
        return static_cast<double>(Evaluate(c.ease, u, c.overshoot, c.period)) * D;
    };
    const double T = timeline(loop, loopPos);

    int curLoop = s.lastLoop;
    double cur = s.lastT;
    bool quiet = false;
    if (jumpedBack || loop < curLoop) {
        // Played backwards from outside (a parent rewinding): replay from the start, quietly.
        Rewind(c);
        if (!c.alive) return false;
        // Rewind has already put the children at their start. Going on would mark callbacks at
        // time 0 as fired, and the next forward pass would skip them.
        if (loop == 0 && T == 0) return true;
        curLoop = 0;
        cur = 0;
        quiet = true;
    }
    Counter hush(suppress_, quiet);

    if (loop - curLoop > kMaxLoopCrossings) {
        Rewind(c);
        curLoop = loop;
        cur = 0;
        if (yoyo && (loop & 1)) {  // odd yoyo loops start from the end
            Counter h(suppress_);
            if (!MoveTimeline(c, 0, D)) return false;
            cur = D;
        }
    }
    // Each crossed loop is played to its end. A yoyo goes on from there, so with D = 4, from 3 to
    // 3 in the next loop runs 3 to 4 and back to 3; other types rewind quietly to 0.
    for (; curLoop < loop; ++curLoop) {
        const double end = (yoyo && (curLoop & 1)) ? 0 : D;
        if (!MoveTimeline(c, cur, end)) return false;
        if (yoyo) {
            cur = end;
        } else {
            Rewind(c);
            cur = 0;
        }
    }
    if (!MoveTimeline(c, cur, T)) return false;
    s.lastLoop = loop;
    s.lastT = T;
    return true;
}

bool TweenManager::MoveTimeline(Core& c, double from, double to) {
    const uint32_t epoch = c.epoch;
    auto still = [&] { return c.alive && c.epoch == epoch; };
    auto& items = c.seq->items;
    if (to >= from) {
        for (size_t i = 0; i < items.size(); ++i) {
            // The reference holds across callbacks: Adopt and AddCallback refuse a started
            // sequence, so `items` cannot grow here.
            Item& it = items[i];
            if (it.start > to) continue;
            if (it.call) {
                if (it.fired) continue;
                // Set even while callbacks are muted, so a callback passed in a quiet replay does
                // not fire late.
                it.fired = true;
                if (suppress_ == 0) {
                    it.call();
                    if (!still()) return false;
                }
                continue;
            }
            Core* child = Resolve(it.index, it.serial);
            if (!child) continue;
            // A child at 1 with length 2 gets 2 when the timeline is at 5, so a long step still
            // lands exactly on its end.
            Goto(*child, std::min(to - it.start, it.length));
            if (!still()) return false;
        }
    } else {
        // Backwards order makes the earliest item write last, so when several children animate the
        // same value, the first one's value stands.
        for (size_t i = items.size(); i-- > 0;) {
            Item& it = items[i];
            if (it.call) {
                // Callbacks do not fire on the way back; they are only armed again for the next
                // forward pass.
                if (it.fired && it.start > to) it.fired = false;
                continue;
            }
            Core* child = Resolve(it.index, it.serial);
            if (!child || !child->started) continue;
            Goto(*child, std::clamp(to - it.start, 0.0, it.length));
            if (!still()) return false;
        }
    }
    return true;
}

void TweenManager::Rewind(Core& c) {
    Counter hush(suppress_);
    auto& items = c.seq->items;
    for (size_t i = items.size(); i-- > 0;) {
        Item& it = items[i];
        it.fired = false;
        if (it.call) continue;
        Core* child = Resolve(it.index, it.serial);
        if (child && child->started) Goto(*child, 0);
        // Moving a child can kill the whole sequence, so callers that go on must test `alive`.
        if (!c.alive) return;
    }
    c.seq->lastLoop = 0;
    c.seq->lastT = 0;
}

// ============================================================================ control

void TweenManager::GotoOrDie(Core& c, double position) {
    try {
        Goto(c, position);
    } catch (...) {
        MarkDead(c);  // a throwing callback ends its tween, as in a step
        throw;
    }
}

// Ends a tween and its nested children without callbacks. The new epoch stops a Goto still running
// on it, and the `alive` test keeps a slot from entering dead_ twice. The plugin and callbacks
// stay until Compact, as one of them may be running now.
void TweenManager::MarkDead(Core& c) {
    if (!c.alive) return;
    c.alive = false;
    c.playing = false;
    ++c.epoch;
    --alive_;
    dead_.push_back(c.index);
    if (c.seq)
        for (Item& it : c.seq->items)
            if (Core* child = Resolve(it.index, it.serial)) MarkDead(*child);
}

void TweenManager::KillCore(Core& c, bool complete) {
    if (!c.alive || c.parent != kNone) return;
    Counter busy(busy_);
    // With its target gone the tween ends silently: no jump to the end and no onKill.
    if (TargetGone(c)) {
        MarkDead(c);
        return;
    }
    if (complete && !c.complete) {
        ++c.epoch;
        // With duration 2 and 3 completed loops, loops becomes 4 and the tween ends at 8, plus any
        // delay.
        if (c.loops < 0) c.loops = c.completedLoops + 1;  // infinite: end where this loop ends
        GotoOrDie(c, FullDuration(c));
        if (!c.alive) return;  // a callback killed it (OnKill already ran)
    }
    // Dead before onKill runs, so the handle is inactive inside the callback and a second Kill
    // there does nothing.
    MarkDead(c);
    if (c.callbacks && c.callbacks->onKill) {
        std::function<void()> fn = std::move(c.callbacks->onKill);
        c.callbacks->onKill = nullptr;
        fn();
    }
}

void TweenManager::CompleteCore(Core& c) {
    if (!c.alive || c.parent != kNone || c.complete || c.loops < 0) return;
    Counter busy(busy_);
    // Makes a Goto that is already running on this tween stop when Complete is called from one of
    // its own callbacks.
    ++c.epoch;
    const uint64_t serial = c.serial;
    GotoOrDie(c, FullDuration(c));
    if (c.serial == serial && c.alive && c.complete && c.autoKill) KillCore(c, false);
}

void TweenManager::RestartCore(Core& c) {
    if (!c.alive || c.parent != kNone) return;
    Counter busy(busy_);
    ++c.epoch;
    if (c.started) {
        Counter hush(suppress_);
        GotoOrDie(c, 0);
        if (!c.alive) return;
    } else {
        c.elapsed = 0;
    }
    // Reset after the move because Goto writes these fields itself: a tween without length can
    // come out of it complete even at position 0.
    c.complete = false;
    c.completedLoops = 0;
    c.playing = true;
}

int TweenManager::KillTarget(Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // Tweens that callbacks add for the same target are left alone. KillCore holds busy_ while
    // they run, so active_ cannot shrink under this loop.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = active_[i];
        Core& c = At(e.index);
        if (c.serial != e.serial || !c.alive || c.parent != kNone || !c.hasTarget || c.target.get() != target) continue;
        KillCore(c, complete);
        ++killed;
    }
    Compact();
    return killed;
}

void TweenManager::KillAll(bool complete) {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry e = active_[i];
        Core& c = At(e.index);
        if (c.serial == e.serial && c.alive && c.parent == kNone) KillCore(c, complete);
    }
    Compact();
}

// ============================================================================ sequences

bool TweenManager::Adopt(Core& seq, uint32_t seqIndex, const Tween& t, double at, bool join) {
    if (seq.started) {
        Debug::LogWarning("A tween can only be added to a sequence before the sequence starts playing; build it first");
        return false;
    }
    Core* child = Resolve(t.index_, t.serial_);
    if (!child) {
        Debug::LogWarning("A killed or empty tween cannot be added to a sequence; add a live tween");
        return false;
    }
    if (child == &seq) {
        Debug::LogWarning("A sequence cannot be added to itself");
        return false;
    }
    if (child->parent != kNone) {
        Debug::LogWarning("This tween is already in a sequence; a tween can be in one sequence only");
        return false;
    }
    // Climbs from the receiving sequence to its outermost parent. If A holds B, adding A to B
    // finds A here; a cycle would make Goto and MarkDead recurse without end.
    for (uint32_t p = seq.parent; p != kNone; p = At(p).parent)
        if (p == t.index_) {
            Debug::LogWarning("A sequence cannot contain a sequence it belongs to");
            return false;
        }
    if (child->loops < 0) {
        Debug::LogWarning("A tween with infinite loops cannot be nested in a sequence; it plays its loop once");
        child->loops = 1;
    }
    child->parent = seqIndex;
    // Stops a Goto in progress when the tween is adopted from one of its own callbacks.
    ++child->epoch;
    // Drops time already spent in the delay, as the child's clock now starts at its place in the
    // sequence.
    if (!child->started) child->elapsed = 0;
    SequenceData& s = *seq.seq;
    Item it;
    it.index = t.index_;
    it.serial = t.serial_;
    // Covers delay and loops: delay 0.5 and 2 loops of 1 second take 2.5 seconds.
    it.length = FullDuration(*child);
    it.start = join ? s.lastStart : at;
    s.lastStart = it.start;
    // Grows only when the tween reaches past the end: 1 second inserted at 1 leaves a 3 second
    // sequence at 3.
    seq.duration = static_cast<float>(std::max<double>(seq.duration, it.start + it.length));
    s.items.push_back(std::move(it));
    return true;
}

void TweenManager::AddCallback(Core& seq, double at, std::function<void()> fn) {
    if (seq.started) {
        Debug::LogWarning("A callback can only be added to a sequence before the sequence starts playing; build it first");
        return;
    }
    if (!fn) return;
    Item it;
    it.start = std::max(0.0, at);
    it.call = std::move(fn);
    // A callback past the end extends the sequence so that playback reaches it. lastStart is not
    // touched, so a Join after it still pairs with the last tween.
    seq.duration = static_cast<float>(std::max<double>(seq.duration, it.start));
    seq.seq->items.push_back(std::move(it));
}

}  // namespace engine
