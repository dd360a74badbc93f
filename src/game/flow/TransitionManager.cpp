/*
 * Runs the fade cover as awaitable tweens: FadeIn activates the image and raises its opacity,
 * FadeOut lowers it and then deactivates it. Callers reach the component through one shared
 * reference, set in Awake, so Instance() is null before that.
 */
#include "game/flow/TransitionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"

namespace {
engine::Ref<TransitionManager>& TransitionRef() {
    static engine::Ref<TransitionManager> ref = [] {
        // Runs once, on first use; the callback must fire later, as re-entering TransitionRef()
        // during this initialization is undefined.
        engine::StaticResets::Register([] { TransitionRef().reset(); });
        return engine::Ref<TransitionManager>();
    }();
    return ref;
}
}  // namespace

void TransitionManager::Reflect(engine::TypeBuilder<TransitionManager>& t) {
    t.Field("fadeImage", &TransitionManager::fadeImage).Field("fadeDuration", &TransitionManager::fadeDuration);
}

TransitionManager* TransitionManager::Instance() { return TransitionRef().get(); }

void TransitionManager::Awake() { TransitionRef() = this; }

void TransitionManager::OnDestroy() {
    // A newer instance may already hold the slot; an older one leaving must not clear it.
    if (TransitionRef().get() == this) TransitionRef().reset();
}

engine::Tween TransitionManager::FadeIn() {
    engine::Image* image = fadeImage.get();
    // With no image, an empty tween of equal length keeps the awaiting caller's timing.
    if (!image) return engine::Tweens::DelayedCall(fadeDuration, [] {});
    image->gameObject()->SetActive(true);
    image->transform()->SetAsLastSibling();
    return engine::DOFade(image, 1, fadeDuration);
}

engine::Tween TransitionManager::FadeOut() {
    engine::Image* image = fadeImage.get();
    if (!image) return engine::Tweens::DelayedCall(fadeDuration, [] {});
    // Held as a Ref so the completion callback can tell whether the object still exists.
    engine::Ref<engine::GameObject> cover(image->gameObject());
    return engine::DOFade(image, 0, fadeDuration).OnComplete([cover] {
        if (cover) cover->SetActive(false);
    });
}

ENGINE_REGISTER_TYPE(TransitionManager)
