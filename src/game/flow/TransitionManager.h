#pragma once
// The full-screen fade that covers the switch from the hole map to the arena.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

class TransitionManager : public engine::Component {
    ENGINE_COMPONENT(TransitionManager)
public:
    engine::Ref<engine::Image> fadeImage;
    float fadeDuration = 1;  // seconds

    static TransitionManager* Instance();
    // co_await-able: the cover's opacity to 1 (FadeIn) or 0 (FadeOut) over fadeDuration.
    engine::Tween FadeIn();
    engine::Tween FadeOut();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<TransitionManager>& t);
};
