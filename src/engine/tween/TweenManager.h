#pragma once
// The world system that owns and steps every tween (see Tween.h for the handle API).
//
// Tweens live in fixed-size chunks, so a tween's storage never moves while its callbacks
// run, even when they start new tweens. A killed tween's slot is recycled only after the
// step, so a handle (slot + process-unique serial) can never reach a newer tween.
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager : public WorldSystem {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // The current world's manager (created on first use), or null without a world.
    static TweenManager* Current();
    static TweenManager* Find();

    // One step: every playing top-level tween advances by dt (scaled) or unscaledDt
    // (independent ones). The world calls this in its tween phase.
    void Update(float dt, float unscaledDt);
    void OnTweens() override;
    void OnWorldShutdown() override;

    Tween CreateTweener(std::unique_ptr<TweenPlugin> plugin, float duration);
    Sequence CreateSequence();
    Tween CreateDelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale);
    int KillTarget(Object* target, bool complete);
    void KillAll(bool complete);
    void Reserve(int tweens);
    int ActiveCount() const { return alive_; }

private:
    friend class Tween;
    friend class Sequence;

    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;

    enum class Kind : uint8_t { Tweener, Sequence };

    struct Callbacks {
        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
        std::function<void()> call;  // a delayed call's action, fired just before OnComplete
    };

    // One entry of a sequence's timeline: a nested tween, or a callback when `call` is set.
    struct Item {
        uint32_t index = kNone;
        uint64_t serial = 0;
        double start = 0;
        double length = 0;
        std::function<void()> call;
        bool fired = false;
    };
    struct SequenceData {
        std::vector<Item> items;
        double lastStart = 0;  // where Join places a tween
        double lastT = 0;      // timeline position of the last step
        int lastLoop = 0;
    };

    struct Core {
        // Hot while stepping.
        uint64_t serial = 0;  // 0: free slot
        double elapsed = 0;   // since play began, delay included
        float duration = 0;
        float delay = 0;
        int loops = 1;  // -1: infinite
        int completedLoops = 0;
        uint32_t epoch = 0;  // bumped whenever the tween is moved from outside its step
        uint32_t parent = kNone;
        uint32_t index = 0;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        Kind kind = Kind::Tweener;
        bool alive = false;
        bool playing = false;
        bool started = false;
        bool complete = false;
        bool autoKill = true;
        bool independent = false;
        bool relative = false;
        bool hasTarget = false;
        float overshoot = 1.70158f;
        float period = 0;
        int id = -1;
        TweenPlugin* plugin = nullptr;
        // Cold.
        std::unique_ptr<TweenPlugin> pluginOwner;
        std::unique_ptr<Callbacks> callbacks;
        std::unique_ptr<SequenceData> seq;
        Ref<Object> target;
    };

    struct Entry {
        uint32_t index;
        uint64_t serial;
    };

    Core& At(uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
    // The live tween behind a handle, in the current world's manager.
    static Core* Lookup(const Tween& t, TweenManager** manager = nullptr);
    // The live tween a handle names, or null.
    Core* Resolve(uint32_t index, uint64_t serial);
    std::pair<uint32_t, Core*> Allocate(Kind kind);
    Callbacks& CallbacksOf(Core& c);

    static double FullDuration(const Core& c);
    bool TargetGone(const Core& c) const { return c.hasTarget && !c.target; }

    // Moves the tween to `position` (time since play began, delay included), applying its
    // value and firing its callbacks. False once the tween was killed or moved by a callback.
    bool Goto(Core& c, double position);
    // Goto from outside a step: a callback that throws kills the tween, then the error goes on.
    void GotoOrDie(Core& c, double position);
    bool MoveSequence(Core& c, int loop, double loopPos, bool jumpedBack);
    bool MoveTimeline(Core& c, double from, double to);
    void Rewind(Core& c);
    bool Fire(Core& c, std::function<void()> Callbacks::*which);
    bool FireFn(Core& c, std::function<void()>& slot);

    void KillCore(Core& c, bool complete);
    // Marks the tween and its nested tweens dead without callbacks.
    void MarkDead(Core& c);
    void RestartCore(Core& c);
    void CompleteCore(Core& c);
    void Compact();

    // Sequence building.
    bool Adopt(Core& seq, uint32_t seqIndex, const Tween& t, double at, bool join);
    void AddCallback(Core& seq, double at, std::function<void()> fn);

    World& world_;
    std::vector<std::unique_ptr<Core[]>> chunks_;
    uint32_t slots_ = 0;  // slots ever handed out
    std::vector<uint32_t> free_;
    std::vector<uint32_t> dead_;  // killed since the last compaction
    std::vector<Entry> active_;   // top-level tweens in creation order
    int alive_ = 0;
    int suppress_ = 0;  // > 0: callbacks are not fired (rewinding)
    int busy_ = 0;      // > 0: a tween is being moved or killed; slots are not recycled
    bool stepping_ = false;
};

}  // namespace engine
