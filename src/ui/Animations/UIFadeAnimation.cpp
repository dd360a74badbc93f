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
    const MoveAnimationData data = show ? showData : hideData;
    return Stagger(static_cast<int>(elements.size()), !show, [this, show, data](int i, std::function<void()> done) {
        engine::Image* img = elements[i].get();
        if (!img) return false;
        engine::Tweens::Kill(img);
        engine::DOFade(img, show ? 1.0f : 0.0f, data.duration).SetEase(data.Ease).OnComplete(std::move(done));
        return true;
    });
}

ENGINE_REGISTER_TYPE(UIFadeAnimation)
