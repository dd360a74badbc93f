#include "ui/Animations/UIFadeAnimation.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

void UIFadeAnimation::Reflect(engine::TypeBuilder<UIFadeAnimation>& t) {
    t.Inherit<UIBaseAnimation>().Field("elements", &UIFadeAnimation::elements);
}

// The tweens animate the colour's alpha, so the immediate variants set the same value (a
// cross-fade of the tint would stack with it and leave a shown image invisible).
void UIFadeAnimation::SetAlphaNow(float alpha) {
    for (auto& e : elements) {
        if (engine::Image* img = e.get()) {
            engine::Tweens::Kill(img);
            img->color.a = alpha;
        }
    }
}

void UIFadeAnimation::ShowImmediately() {
    SetAlphaNow(1);
}
void UIFadeAnimation::HideImmediately() {
    SetAlphaNow(0);
}

engine::Routine UIFadeAnimation::IE_Show() {
    return Run(true);
}
engine::Routine UIFadeAnimation::IE_Hide() {
    return Run(false);
}

engine::Routine UIFadeAnimation::Run(bool show) {
    engine::Ref<UIFadeAnimation> self(this);
    const int run = ++run_;
    completed_ = 0;
    const MoveAnimationData data = show ? showData : hideData;
    const int n = static_cast<int>(elements.size());
    int expected = 0;
    for (auto& e : elements) expected += e ? 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int i = show ? k : n - 1 - k;
        if (engine::Image* img = elements[i].get()) {
            engine::Tweens::Kill(img);
            engine::DOFade(img, show ? 1.0f : 0.0f, data.duration).SetEase(data.Ease).OnComplete([self, run] {
                if (self && self->run_ == run) ++self->completed_;
            });
        }
        co_await engine::Wait(stepDuration);
        if (!self) co_return;
    }
    // Named: see UIMoveAnimation::Run.
    auto allCompleted = engine::WaitUntil(
        [self, run, expected] { return !self || self->run_ != run || self->completed_ >= expected; });
    co_await allCompleted;
}

ENGINE_REGISTER_TYPE(UIFadeAnimation)
