#pragma once
// Timed routines on C++20 coroutines. A routine is a function returning engine::Routine;
// inside it:
//   co_await Wait(s)          s seconds of scaled game time (holds while timeScale is 0)
//   co_await WaitRealtime(s)  s seconds of unscaled time
//   co_await NextFrame()      resumes in the next frame's routine phase
//   co_await EndOfFrame()     resumes at the end of this frame, after rendering
//   co_await WaitUntil(pred) / WaitWhile(pred)   checked once a frame, and once at once
//   co_await OtherRoutine()   runs it to completion as part of this routine
// Stopping a routine (or deactivating its owner) destroys its frame and nested routines.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Component;
class RoutineScheduler;

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, Until, While };

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it nested inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    Handle h_;
};

// One running routine: its root frame, the innermost frame to resume and what it waits for.
struct RoutineEntry {
    Component* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    std::function<bool()> pred;
    double until = 0;
    uint64_t frame = 0;  // frame in which the wait began
    uint64_t id = 0;
    WaitKind kind = WaitKind::None;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    RoutineScheduler* scheduler = nullptr;
};

// A handle for StopCoroutine; empty when the routine finished before its first wait.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    bool Running() const {
        auto e = entry_.lock();
        return e && !e->done;
    }

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineEntry> entry_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    // Moved into the routine's entry on suspension, for the same reason as below.
    mutable std::function<bool()> pred;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Wait objects are cheap values; caching them is allowed.
inline detail::WaitAwaiter Wait(double seconds) { return {WaitKind::Scaled, seconds, {}}; }
inline detail::WaitAwaiter WaitRealtime(double seconds) { return {WaitKind::Realtime, seconds, {}}; }
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline detail::WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// GCC 12 destroys some temporaries of a co_await expression twice. A predicate that captures
// anything with a destructor (a Ref, a shared_ptr, a string) must be made outside the
// co_await:  auto until = WaitUntil([r = ref] { ... }); co_await until;
// Captures of `this`, pointers and plain values are safe inline.
template <class F>
detail::WaitAwaiter WaitUntil(F&& pred) {
    return {WaitKind::Until, 0, std::function<bool()>(std::move(pred))};
}
template <class F>
detail::WaitAwaiter WaitWhile(F&& pred) {
    return {WaitKind::While, 0, std::function<bool()>(std::move(pred))};
}

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();

    Coroutine Start(Component* owner, Routine routine);
    void Stop(const Coroutine& c);
    void StopAll(Component* owner);
    // The routine phase of the frame: resumes routines whose wait is over.
    void ResumeFrame();
    // The end-of-frame phase: resumes EndOfFrame waits.
    void ResumeEndOfFrame();
    size_t Count() const { return entries_.size(); }
    void Clear();

    // Clock readings the waits compare against.
    double scaledTime = 0;
    double realTime = 0;
    uint64_t frame = 0;

private:
    void Resume(RoutineEntry& e);
    void Finish(RoutineEntry& e);
    void Compact();
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
