#pragma once
// Turns a callback-style operation into something a routine waits for:
//   auto wait = WaitForCallback<bool>([](auto done) { Ads::ShowVideoReward(done); });
//   bool rewarded = co_await wait;          // or co_await wait; then wait.Result()
// The operation runs at once, in the constructor; a completion it calls at once leaves the
// wait already done, so awaiting it does not suspend. The completion may outlive this object.
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

namespace Merrox::Framework {

template <class TResult>
class WaitForCallback {
public:
    using Complete = std::function<void(TResult)>;

    explicit WaitForCallback(const std::function<void(Complete)>& operation)
        : state_(std::make_shared<State>()) {
        std::weak_ptr<State> weak = state_;
        operation([weak](TResult result) {
            if (auto s = weak.lock()) {
                s->result = std::move(result);
                s->done = true;
            }
        });
    }

    bool done() const { return state_->done; }
    const TResult& Result() const { return state_->result; }

    struct Awaiter {
        engine::detail::WaitAwaiter wait;
        std::shared_ptr<const void> keep;
        const TResult* result;
        bool await_ready() const { return wait.await_ready(); }
        void await_suspend(engine::Routine::Handle h) const { wait.await_suspend(h); }
        TResult await_resume() const { return *result; }
    };
    // Waits while not done, checked once a frame in the routine phase.
    Awaiter operator co_await() const {
        std::shared_ptr<State> s = state_;
        return Awaiter{engine::WaitUntil([s] { return s->done; }), s, &s->result};
    }

private:
    struct State {
        bool done = false;
        TResult result{};
    };
    std::shared_ptr<State> state_;
};

}  // namespace Merrox::Framework
