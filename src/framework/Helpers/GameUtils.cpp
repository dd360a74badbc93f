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

float GameUtils::GetRandomInRange(const engine::Vector2& range) {
    return engine::Random::Range(range.x, range.y);
}
