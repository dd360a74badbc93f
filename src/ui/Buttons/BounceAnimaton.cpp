/*
 * Each activation starts one endless coroutine, which waits delayStart once and then alternates a
 * waitDuration pause with a scale tween it awaits to the end.
 */
#include "ui/Buttons/BounceAnimaton.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void BounceAnimaton::Reflect(engine::TypeBuilder<BounceAnimaton>& t) {
    t.Field("delayStart", &BounceAnimaton::delayStart)
        .Field("waitDuration", &BounceAnimaton::waitDuration)
        .Field("bounceAmount", &BounceAnimaton::bounceAmount)
        .Field("bounceNumber", &BounceAnimaton::bounceNumber)
        .Field("bounceDuration", &BounceAnimaton::bounceDuration);
}

void BounceAnimaton::OnEnable() {
    StartCoroutine(Bounce());
}

engine::Routine BounceAnimaton::Bounce() {
    co_await engine::Wait(delayStart);
    for (;;) {
        co_await engine::Wait(waitDuration);
        // A yoyo loop covers one leg, so each swell needs two: at the defaults 2 loops of 0.3 s,
        // 0.6 s up and back.
        engine::Tween swell = engine::DOScale(transform(), 1 + bounceAmount, bounceDuration)
                                  .SetLoops(2 * bounceNumber, engine::LoopType::Yoyo);
        co_await swell;
    }
}

ENGINE_REGISTER_TYPE(BounceAnimaton)
