/*
 * Scales a list of transforms between their captured sizes and zero, at once or staggered through
 * Run. The capture has to come before the first hide, so each path that changes a scale makes sure
 * of it first.
 */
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

// Has to run while the elements have their full size: captured at scale zero, an element would
// stay invisible when shown. An empty entry keeps the placeholder 1, so the indexes still match
// elements.
void UIScaleAnimation::UpdateScale() {
    captured_ = true;
    showScales.assign(elements.size(), engine::Vector3(1));
    for (size_t i = 0; i < elements.size(); ++i)
        if (elements[i]) showScales[i] = elements[i]->localScale();
}

void UIScaleAnimation::ShowImmediately() {
    EnsureCaptured();
    // Inactive elements are set here too, unlike in the routines, so they have the right scale
    // once they are activated.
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
    const MoveAnimationData data = show ? showData : hideData;
    // The hide runs in reverse: with three elements it starts 2, then 1, then 0.
    return Stagger(static_cast<int>(elements.size()), !show, [this, show, data](int i, std::function<void()> done) {
        engine::Transform* t = elements[i].get();
        // An inactive element takes no step, so hidden buttons do not slow the rest.
        if (!t || !t->gameObject()->activeInHierarchy()) return false;
        engine::Tweens::Kill(t);
        engine::DOScale(t, show ? showScales[i] : engine::Vector3(0), data.duration)
            .SetEase(data.Ease)
            .OnComplete(std::move(done));
        return true;
    });
}

ENGINE_REGISTER_TYPE(UIScaleAnimation)
