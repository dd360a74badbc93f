/*
 * Builds each UI tween from a getter and a setter for one property. Make guards both with a weak
 * handle, passes them to Tweens::To and binds the tween to the component. The public functions
 * differ only in the property they touch and in how they prepare the end value.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Getters and setters hold weak handles: a tween stepped after its target went does nothing.
template <class T, class V, class Get, class Set>
Tween Make(T* target, V end, float duration, Get get, Set set) {
    Ref<T> ref(target);
    // Once the component is gone the getter must still return something, so it yields a default V,
    // and the setter ignores what it is given.
    Tween t = Tweens::To(std::function<V()>([ref, get]() -> V { return ref ? get(*ref.get()) : V{}; }),
                         std::function<void(V)>([ref, set](V v) {
                             if (ref) set(*ref.get(), v);
                         }),
                         end, duration);
    t.SetTarget(target);
    return t;
}
}  // namespace

Tween DOFade(Graphic* g, float alpha, float duration) {
    // Writes alpha alone and leaves red, green and blue to other code; DOColor below writes all
    // four channels, so the two compete for alpha on the same graphic.
    return Make(
        g, alpha, duration, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float v) { x.color.a = v; });
}
Tween DOFade(CanvasGroup* g, float alpha, float duration) {
    return Make(
        g, alpha, duration, [](CanvasGroup& x) { return x.alpha; },
        [](CanvasGroup& x, float v) { x.alpha = v; });
}
Tween DOColor(Graphic* g, Color color, float duration) {
    return Make(
        g, color, duration, [](Graphic& x) { return x.color; }, [](Graphic& x, Color v) { x.color = v; });
}
Tween DOFillAmount(Image* image, float fillAmount, float duration) {
    // The end value is limited to 0..1 before the tween starts, so a request for 1.5 ends at 1.
    return Make(
        image, Mathf::Clamp01(fillAmount), duration, [](Image& x) { return x.fillAmount; },
        [](Image& x, float v) { x.fillAmount = v; });
}
Tween DOAnchorPos(RectTransform* rt, Vector2 p, float duration) {
    return Make(
        rt, p, duration, [](RectTransform& x) { return x.anchoredPosition(); },
        [](RectTransform& x, Vector2 v) { x.setAnchoredPosition(v); });
}
Tween DOAnchorPosX(RectTransform* rt, float x, float duration) {
    return Make(
        rt, x, duration, [](RectTransform& r) { return r.anchoredPosition().x; },
        [](RectTransform& r, float v) {
            // y is read afresh at each step, so a DOAnchorPosY tween can run on the same component
            // at the same time.
            r.setAnchoredPosition({v, r.anchoredPosition().y});
        });
}
Tween DOAnchorPosY(RectTransform* rt, float y, float duration) {
    return Make(
        rt, y, duration, [](RectTransform& r) { return r.anchoredPosition().y; },
        [](RectTransform& r, float v) {
            // Likewise keeps the current x, whatever moved it since the last step.
            r.setAnchoredPosition({r.anchoredPosition().x, v});
        });
}
Tween DOSizeDelta(RectTransform* rt, Vector2 size, float duration) {
    return Make(
        rt, size, duration, [](RectTransform& x) { return x.sizeDelta(); },
        [](RectTransform& x, Vector2 v) { x.setSizeDelta(v); });
}

}  // namespace engine
