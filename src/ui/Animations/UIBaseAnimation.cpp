#include "ui/Animations/UIBaseAnimation.h"

#include "engine/core/Object.h"

engine::Routine UIBaseAnimation::Stagger(int count, bool reverse, StartElement start, std::function<void()> finished) {
    engine::Ref<UIBaseAnimation> self(this);
    const int run = ++run_;
    started_ = completed_ = 0;
    auto done = [self, run] {
        UIBaseAnimation* a = self.get();
        if (!a || a->run_ != run) return;
        ++a->completed_;
    };
    for (int k = 0; k < count; ++k) {
        if (!start(reverse ? count - 1 - k : k, done)) continue;
        ++started_;
        co_await engine::Wait(stepDuration);
        // A newer run owns the elements now; starting more here would kill its tweens.
        if (!self || run_ != run) co_return;
    }
    // A named awaiter: GCC 12 destroys a co_await's temporaries twice, and with them the
    // predicate's captured reference.
    auto allCompleted = engine::WaitUntil(
        [self, run] { return !self || self->run_ != run || self->completed_ >= self->started_; });
    co_await allCompleted;
    if (self && run_ == run && finished) finished();
}

ENGINE_REGISTER_TYPE(UIBaseAnimation)
