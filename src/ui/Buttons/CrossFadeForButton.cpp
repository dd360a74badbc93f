/*
 * Hides a button by making its graphic transparent and the button non-interactable, then brings it
 * back with a fade. Both calls work on the shared button reference, which Awake fills from the own
 * object when it is empty, and do nothing without one.
 */
#include "ui/Buttons/CrossFadeForButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UITweens.h"
#include "game/data/GameSetting.h"

void CrossFadeForButton::Reflect(engine::TypeBuilder<CrossFadeForButton>& t) {
    t.Field("button", &CrossFadeForButton::button)
        .Field("ignoreTimeScale", &CrossFadeForButton::ignoreTimeScale)
        .Method("Disable", &CrossFadeForButton::Disable)
        .Method("Active", &CrossFadeForButton::Active);
}

float CrossFadeForButton::CrossFadeDuration() {
    return GameSetting::Instance()->RefuseButtonFadeDuration;
}

void CrossFadeForButton::Awake() {
    if (!button) button = engine::Ref<engine::Button>(gameObject()->GetComponent<engine::Button>());
}

namespace {
// Prefers the button's targetGraphic, then a Graphic on its object; the result can be null, so
// callers check it.
engine::Graphic* GraphicOf(engine::Button* b) {
    if (b->targetGraphic) return b->targetGraphic.get();
    return b->gameObject()->GetComponent<engine::Graphic>();
}
}  // namespace

void CrossFadeForButton::Disable() {
    if (!button) return;
    if (engine::Graphic* g = GraphicOf(button.get())) engine::DOFade(g, 0, 0).SetUpdate(ignoreTimeScale);
    button->interactable = false;
}

void CrossFadeForButton::Active() {
    if (!button) return;
    // The button accepts input from the start of the fade, not from its end.
    button->interactable = true;
    if (engine::Graphic* g = GraphicOf(button.get())) {
        engine::Color c = g->color;
        // Forcing alpha to 0 makes the fade start fully transparent even when Disable was not
        // called before.
        c.a = 0;
        g->color = c;
        engine::DOFade(g, 1, CrossFadeDuration()).SetUpdate(ignoreTimeScale);
    }
}

ENGINE_REGISTER_TYPE(CrossFadeForButton)
