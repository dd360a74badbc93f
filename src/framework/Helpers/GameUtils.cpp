/*
 * Runs delayed work as coroutines on an owner component and does small vector sums for distances
 * and launches. The two delay methods only build a routine and hand it to the owner's
 * StartCoroutine, whose handle goes back to the caller.
 */
#include "framework/Helpers/GameUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace {
engine::Routine DelayRoutine(float seconds, std::function<void()> callback) {
    co_await engine::Wait(seconds);
    if (callback) callback();
}
engine::Routine DeactivateRoutine(engine::Component* owner, float seconds) {
    co_await engine::Wait(seconds);
    owner->gameObject()->SetActive(false);
}
}  // namespace

float GameUtils::SqrtGroundDistance(const engine::Vector3& a, const engine::Vector3& b) {
    // Offsets of 3 and 4 give 25, so compare the result with a squared range.
    float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

engine::Coroutine GameUtils::DelayAction(engine::Component* owner, float seconds,
                                         std::function<void()> callback) {
    return owner->StartCoroutine(DelayRoutine(seconds, std::move(callback)));
}

engine::Coroutine GameUtils::DeactiveGameObjectAfter(engine::Component* owner, float seconds) {
    return owner->StartCoroutine(DeactivateRoutine(owner, seconds));
}

engine::Vector3 GameUtils::GetLaunchVelocity(float flightTime, const engine::Vector3& start,
                                             const engine::Vector3& end, const engine::Vector3& gravity) {
    // Gravity must not be zero here, and flightTime is a divisor below, so it must not be zero
    // either.
    const engine::Vector3 n = glm::normalize(gravity);
    auto along = [&](const engine::Vector3& v) { return n * glm::dot(v, n); };
    auto across = [&](const engine::Vector3& v) { return v - along(v); };
    engine::Vector3 horizontal = (across(end) - across(start)) / flightTime;
    // With gravity (0, -10, 0), equal heights and 2 seconds, this is (0 + 20) / 2 = 10 upwards.
    engine::Vector3 vertical =
        (along(end) - along(start) - flightTime * flightTime * gravity / 2.0f) / flightTime;
    return horizontal + vertical;
}

float GameUtils::GetRandomInRange(const engine::Vector2& range) {
    return engine::Random::Range(range.x, range.y);
}
