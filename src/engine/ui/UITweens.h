#pragma once
// Tween shortcuts for the UI, on top of Tweens::To. Each sets the component as the tween's
// target, so it ends silently when the component goes and Tweens::Kill(component) finds it.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Colour alpha of an Image, a Text or any graphic.
Tween DOFade(Graphic* g, float alpha, float duration);
Tween DOFade(CanvasGroup* g, float alpha, float duration);
Tween DOColor(Graphic* g, Color color, float duration);
Tween DOFillAmount(Image* image, float fillAmount, float duration);
Tween DOAnchorPos(RectTransform* rt, Vector2 anchoredPosition, float duration);
Tween DOAnchorPosX(RectTransform* rt, float x, float duration);
Tween DOAnchorPosY(RectTransform* rt, float y, float duration);
Tween DOSizeDelta(RectTransform* rt, Vector2 sizeDelta, float duration);

}  // namespace engine
