/*
 * Pays out an amount in equal timed steps through a coroutine that reports each step's size, not
 * the running total.
 */
#include "framework/Helpers/NumberCounter.h"

std::shared_ptr<NumberCounter> NumberCounter::Create(int32_t amount, float duration, int32_t countNumber) {
    auto c = std::make_shared<NumberCounter>();
    c->amount = amount;
    c->duration = duration;
    c->countNumber = countNumber;
    return c;
}

engine::Routine NumberCounter::IE_Counter(std::function<void(int32_t)> stepComplete,
                                          std::function<void()> complete) {
    // This local lives in the coroutine frame, which is what holds the counter; it is null when no
    // shared_ptr owns it.
    auto keep = weak_from_this().lock();
    onCounterStep = std::move(stepComplete);
    onComplete = std::move(complete);
    const float interval = duration / static_cast<float>(countNumber);
    // Amount 3 with count 10 becomes three steps of 1, still at a tenth of the duration.
    if (countNumber >= amount) countNumber = amount;
    int32_t step = countNumber != 0 ? amount / countNumber : 0;
    if (step == 0) step = 1;
    int32_t counted = 0;
    for (int32_t i = 0; i < countNumber; ++i) {
        co_await engine::Wait(interval);
        counted += step;
        if (onCounterStep) onCounterStep(step);
    }
    // Amount 1055 in 10 steps pays 105 each time, leaving 5.
    int32_t rest = amount - counted;
    if (rest > 0) {
        co_await engine::Wait(interval);
        counted += rest;
        if (onCounterStep) onCounterStep(rest);
    }
    if (onComplete) onComplete();
}
