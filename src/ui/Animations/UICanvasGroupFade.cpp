/*
 * Fades a list of canvas groups, at once or one after another. The two routines share Run, which
 * picks the timing data and gives Stagger a callback that starts one group's fade. Empty entries
 * are passed over in either way.
 */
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
    const MoveAnimationData data = show ? showData : hideData;
    std::function<void()> finished;
    // A hide leaves this empty and so ends silently. A show over an empty list still raises the
    // event, since 0 of 0 fades counts as complete.
    if (show) finished = [this] { OnFadeCompleted.Invoke(); };
    return Stagger(
        static_cast<int>(canvasGroup.size()), false,
        [this, show, data](int i, std::function<void()> done) {
            engine::CanvasGroup* cg = canvasGroup[i].get();
            if (!cg) return false;
            // An earlier fade still running on this group would go on writing the same alpha.
            engine::Tweens::Kill(cg);
            engine::DOFade(cg, show ? 1.0f : 0.0f, data.duration).SetEase(data.Ease).OnComplete(std::move(done));
            return true;
        },
        std::move(finished));
}

ENGINE_REGISTER_TYPE(UICanvasGroupFade)
