#include "ui/Animations/UIScaleAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

void UIScaleAnimation::Reflect(engine::TypeBuilder<UIScaleAnimation>& t) {
    t.Inherit<UIBaseAnimation>()
        .Field("elements", &UIScaleAnimation::elements)
        .Method("UpdateScale", &UIScaleAnimation::UpdateScale);
}

void UIScaleAnimation::Awake() {
    EnsureCaptured();
}

void UIScaleAnimation::EnsureCaptured() {
    if (!captured_) UpdateScale();
}

void UIScaleAnimation::UpdateScale() {
    captured_ = true;
    showScales.assign(elements.size(), engine::Vector3(1));
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]) showScales[i] = elements[i]->localScale();
}

void UIScaleAnimation::ShowImmediately() {
    EnsureCaptured();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (engine::Transform* t = elements[i].get()) {
            engine::Tweens::Kill(t);
            t->setLocalScale(showScales[i]);
        }
    }
}

void UIScaleAnimation::HideImmediately() {
    EnsureCaptured();
    for (auto& e : elements) {
        if (engine::Transform* t = e.get()) {
            engine::Tweens::Kill(t);
            t->setLocalScale(engine::Vector3(0));
        }
    }
}

engine::Routine UIScaleAnimation::IE_Show() {
    return Run(true);
}
engine::Routine UIScaleAnimation::IE_Hide() {
    return Run(false);
}

engine::Routine UIScaleAnimation::Run(bool show) {
    EnsureCaptured();
    engine::Ref<UIScaleAnimation> self(this);
    const int run = ++run_;
    completed_ = 0;
    const MoveAnimationData data = show ? showData : hideData;
    const int n = static_cast<int>(elements.size());
    int started = 0;
    for (int k = 0; k < n; ++k) {
        const int i = show ? k : n - 1 - k;
        engine::Transform* t = elements[i].get();
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        engine::Tweens::Kill(t);
        ++started;
        engine::DOScale(t, show ? showScales[i] : engine::Vector3(0), data.duration)
            .SetEase(data.Ease)
            .OnComplete([self, run] {
                if (self && self->run_ == run) ++self->completed_;
            });
        co_await engine::Wait(stepDuration);
        if (!self) co_return;
    }
    // Named: see UIMoveAnimation::Run.
    auto allCompleted = engine::WaitUntil(
        [self, run, started] { return !self || self->run_ != run || self->completed_ >= started; });
    co_await allCompleted;
}

ENGINE_REGISTER_TYPE(UIScaleAnimation)
