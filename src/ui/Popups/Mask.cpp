/*
 * Captures the image's colour once in Awake, then switches between it and a transparent copy as
 * the opacity event arrives. It listens only while enabled, so a change sent while it is inactive
 * does not reach it.
 */
#include "ui/Popups/Mask.h"

#include "engine/ui/Image.h"
#include "framework/Events/OnOpacityMaskChanged.h"
#include "framework/Events/Server.h"

namespace Merrox::Framework {

void Mask::Reflect(engine::TypeBuilder<Mask>& t) {
    t.Field("defaultColor", &Mask::defaultColor).Field("hideColor", &Mask::hideColor);
}

void Mask::Awake() {
    img = GetComponent<engine::Image>();
    if (!img) return;
    defaultColor = img->color;
    // Red, green and blue stay equal in both colours, so switching changes opacity alone.
    hideColor = defaultColor;
    hideColor.a = 0;
}

void Mask::OnEnable() {
    Server::Get<Merrox::Framework::OnOpacityMaskChanged>().AddListener(this, &Mask::OnOpacityMaskChanged);
}

void Mask::OnDisable() {
    Server::Get<Merrox::Framework::OnOpacityMaskChanged>().RemoveListener(this, &Mask::OnOpacityMaskChanged);
}

void Mask::OnOpacityMaskChanged(bool show) {
    if (img) img->color = show ? defaultColor : hideColor;
}

}  // namespace Merrox::Framework

ENGINE_REGISTER_TYPE(Merrox::Framework::Mask)
