/*
 * Runs two pairs of parallel tweens over scale and anchored position, one pair to the configured
 * spot and one back to the position Start recorded. The end of the first move runs the caller's
 * callback and schedules the return.
 */
#include "ui/Buttons/FlyDownAnimation.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

void FlyDownAnimation::Reflect(engine::TypeBuilder<FlyDownAnimation>& t) {
    t.Field("rectTransform", &FlyDownAnimation::rectTransform).Field("animConfiguration", &FlyDownAnimation::animConfiguration);
}

engine::RectTransform* FlyDownAnimation::Rect() {
    if (!rectTransform) rectTransform = engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(transform()));
    return rectTransform.get();
}

void FlyDownAnimation::Start() {
    _originPosition = Rect()->anchoredPosition();
}

void FlyDownAnimation::StartAnimation(std::function<void()> onFlewDown) {
    engine::RectTransform* rt = Rect();
    // The copy keeps the whole flight on one set of values, even if animConfiguration changes
    // midway.
    const AnimConfiguration c = animConfiguration;
    engine::Ref<FlyDownAnimation> self(this);
    engine::DOScale(rt, c.scaleUpIndex, c.duration);
    engine::DOAnchorPos(rt, c.desiredPosition, c.duration).OnComplete([self, c, onFlewDown = std::move(onFlewDown)] {
        if (onFlewDown) onFlewDown();
        engine::Tweens::DelayedCall(
            c.flyUpDelay,
            [self, c] {
                // The delayed call can outlive the component, so the reference is tested before
                // use.
                if (!self) return;
                engine::RectTransform* r = self->Rect();
                // The card returns to scale 1, whatever scale it had before the flight.
                engine::DOScale(r, 1, c.duration);
                engine::DOAnchorPos(r, self->_originPosition, c.duration);
            },
            true);
    });
}

ENGINE_REGISTER_TYPE(FlyDownAnimation)
