#pragma once
// The tutorial spotlight: a dark background with a hole over the element to press.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/hole/presentation/HoleMaskData.h"

namespace engine {
class Image;
}

class HoleMask : public engine::Component {
    ENGINE_COMPONENT(HoleMask)
public:
    static constexpr float fadeAlpha = 0.25f;
    static constexpr float fadeDuration = 0.5f;  // seconds of real time
    static constexpr float openScale = 50;       // wider than any screen

    engine::Ref<engine::GameObject> bg;
    engine::Ref<engine::Image> imgHoleMask;

    // null hides the background; otherwise shows it with the spotlight placed and fading in
    // (on real time, since tutorials may hold the game clock).
    void SetData(const HoleMaskData* data);
    // Background shown, spotlight opened past the screen's edges.
    void Hide();

    static void Reflect(engine::TypeBuilder<HoleMask>& t);

private:
    engine::Tween fade_;
};
