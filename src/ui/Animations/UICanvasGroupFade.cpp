#include "ui/Animations/UICanvasGroupFade.h"

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UITweens.h"

void UICanvasGroupFade::Reflect(engine::TypeBuilder<UICanvasGroupFade>& t) {
    t.Inherit<UIBaseAnimation>().Field("canvasGroup", &UICanvasGroupFade::canvasGroup);
}

void UICanvasGroupFade::ShowImmediately() {
    for (auto& g : canvasGroup)
        if (g) g->alpha = 1;
}

void UICanvasGroupFade::HideImmediately() {
    for (auto& g : canvasGroup) {
        if (engine::CanvasGroup* cg = g.get()) {
            engine::Tweens::Kill(cg);
            cg->alpha = 0;
        }
    }
}

engine::Routine UICanvasGroupFade::IE_Show() {
    return Run(true);
}
engine::Routine UICanvasGroupFade::IE_Hide() {
    return Run(false);
}

engine::Routine UICanvasGroupFade::Run(bool show) {
    engine::Ref<UICanvasGroupFade> self(this);
    const int run = ++run_;
    completed_ = 0;
    const MoveAnimationData data = show ? showData : hideData;
    int expected = 0;
    for (auto& g : canvasGroup) expected += g ? 1 : 0;
    for (size_t i = 0; i < canvasGroup.size(); ++i) {
        if (engine::CanvasGroup* cg = canvasGroup[i].get()) {
            engine::Tweens::Kill(cg);
            engine::DOFade(cg, show ? 1.0f : 0.0f, data.duration).SetEase(data.Ease).OnComplete([self, run] {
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
    if (show && self && run_ == run) OnFadeCompleted.Invoke();
}

ENGINE_REGISTER_TYPE(UICanvasGroupFade)
