#pragma once
// One stepped count-out of an amount (currency bars): countNumber steps of amount /
// countNumber, duration / countNumber seconds of game time apart, then one more step for the
// rest if any, then onComplete. Make it with Create and run IE_Counter on a component:
//   auto c = NumberCounter::Create(1050, 1, 10);
//   StartCoroutine(c->IE_Counter([&](int step) { shown += step; }, [] {}));
// The interval is computed from the requested count, so countNumber 0 with a positive amount
// waits forever.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Routine.h"

class NumberCounter : public std::enable_shared_from_this<NumberCounter> {
public:
    int32_t amount = 0;
    float duration = 1;  // seconds
    int32_t countNumber = 1;
    std::function<void(int32_t)> onCounterStep;
    std::function<void()> onComplete;

    static std::shared_ptr<NumberCounter> Create(int32_t amount, float duration, int32_t countNumber);

    // The counter stays alive while the routine runs.
    engine::Routine IE_Counter(std::function<void(int32_t)> stepComplete, std::function<void()> complete);
};
