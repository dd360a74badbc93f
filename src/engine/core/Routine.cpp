/*
 * Runs coroutines from a list of entries, one per started routine. Start takes over the root frame
 * and runs it to its first wait; a wait records in the entry which frame to resume and when, and
 * the two frame passes resume those that are due. Nested routines share their parent's entry.
 * Finish destroys the frames, while the entry stays listed until Compact, so indices hold steady
 * during a pass.
 */
#include "engine/core/Routine.h"

#include "engine/core/Component.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // Returning the parent's handle resumes it at once; its await_resume then rethrows any error
    // this routine left.
    if (p.continuation) return p.continuation;
    // Only a root routine gets here. Its frame stays suspended, so Resume can still read the error
    // before Finish destroys it.
    if (p.entry) p.entry->done = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& cp = h_.promise();
    // Sharing the entry lets a wait at any depth land in the one record the scheduler checks.
    cp.entry = parent.promise().entry;
    cp.continuation = parent;
    if (cp.entry) {
        cp.entry->leaf = h_;
        cp.entry->kind = WaitKind::None;
    }
    return h_;
}

bool detail::WaitAwaiter::await_ready() const {
    if (kind == WaitKind::Until) return pred && pred();
    if (kind == WaitKind::While) return !pred || !pred();
    return false;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->leaf = h;
    e->kind = kind;
    // ResumeFrame asks for a later frame than this one, so even Wait(0) lasts until the next
    // frame.
    e->frame = e->scheduler->frame;
    switch (kind) {
        case WaitKind::Scaled: e->until = e->scheduler->scaledTime + seconds; break;
        case WaitKind::Realtime: e->until = e->scheduler->realTime + seconds; break;
        case WaitKind::Until:
        case WaitKind::While: e->pred = std::move(pred); break;
        default: break;
    }
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    // Moved to a local list first: destroying a frame runs destructors, and one that starts or
    // stops a routine must not alter the list being walked.
    auto entries = std::move(entries_);
    entries_.clear();
    for (auto& e : entries) {
        if (!e->done) Finish(*e);
    }
}

Coroutine RoutineScheduler::Start(Component* owner, Routine routine) {
    // From here the entry owns the frame, and Finish has to destroy it.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto e = std::make_shared<RoutineEntry>();
    e->owner = owner;
    e->root = h;
    e->leaf = h;
    e->id = nextId_++;
    e->scheduler = this;
    h.promise().entry = e.get();
    if (owner) owner->routineCount_++;
    entries_.push_back(e);
    // Runs the body up to its first wait inside this call, so an exception thrown before then
    // leaves through Start.
    Resume(*e);
    if (e->done) return {};
    return Coroutine(e);
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    e.running = true;
    // The old wait is cleared before resuming, because the routine writes its next one into the
    // same fields while it runs.
    e.kind = WaitKind::None;
    e.pred = nullptr;
    e.leaf.resume();
    e.running = false;
    if (e.root.done() || e.stopRequested) {
        // Fetched before Finish, which destroys the promise holding it.
        std::exception_ptr err = e.root.done() ? e.root.promise().error : nullptr;
        Finish(e);
        if (err) std::rethrow_exception(err);
    }
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.running) {  // a routine stopping itself: finish when it next suspends
        e.stopRequested = true;
        return;
    }
    // done alone is not enough: the final awaiter sets it while the root frame still exists and
    // needs destroying.
    bool wasDone = e.done && !e.root;
    if (wasDone) return;
    e.done = true;
    if (e.root) {
        e.root.destroy();
        e.root = {};
    }
    e.leaf = {};
    e.pred = nullptr;
    if (e.owner) {
        // Mirrors the increment in Start; StopAll trusts a count of 0 and returns early.
        e.owner->routineCount_--;
        e.owner = nullptr;
    }
    dirty_ = true;
}

void RoutineScheduler::Stop(const Coroutine& c) {
    if (auto e = c.entry_.lock()) {
        if (e->root) Finish(*e);
    }
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    for (auto& e : entries_) {
        if (e->owner == owner && e->root) Finish(*e);
    }
}

namespace {
// Drops finished entries even when a routine's exception leaves the pass early.
struct CompactGuard {
    std::function<void()> fn;
    ~CompactGuard() { fn(); }
};
}  // namespace

// Summed frame times carry rounding noise (30 steps of 1/60 s fall just short of 0.5 s): a
// wait ends on the frame that reaches its time within a microsecond, far below any frame.
constexpr double kTimeTolerance = 1e-6;

void RoutineScheduler::ResumeFrame() {
    CompactGuard guard{[this] { Compact(); }};
    // Routines started during the pass are appended beyond n and have already run to their first
    // wait. Indexing is needed because that append may reallocate the vector.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        if (!e.root || e.done) continue;
        bool ready = false;
        switch (e.kind) {
            // A Wait(0.5) begun at 2.0 ends once scaledTime reaches 2.499999.
            case WaitKind::Scaled: ready = e.frame < frame && scaledTime >= e.until - kTimeTolerance; break;
            case WaitKind::Realtime: ready = e.frame < frame && realTime >= e.until - kTimeTolerance; break;
            case WaitKind::NextFrame: ready = frame > e.frame; break;
            case WaitKind::Until: ready = e.frame < frame && e.pred(); break;
            case WaitKind::While: ready = e.frame < frame && !e.pred(); break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (ready) Resume(e);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    CompactGuard guard{[this] { Compact(); }};
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        // There is no frame check, so a wait begun this frame ends in it. Each entry is visited
        // once, so awaiting EndOfFrame again holds until the next pass.
        if (e.root && !e.done && e.kind == WaitKind::EndOfFrame) Resume(e);
    }
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    // Finish is what empties root, so an entry is dropped only after its frame is gone.
    std::erase_if(entries_, [](const std::shared_ptr<RoutineEntry>& e) { return !e->root; });
}

}  // namespace engine
