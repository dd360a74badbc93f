/*
 * Turns the assigned rect, or the own transform when none is set, by one relative full turn.
 */
#include "ui/Buttons/UICardRotate.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

void UICardRotate::StartRotate() {
    engine::Transform* t = rectTransform ? static_cast<engine::Transform*>(rectTransform.get()) : transform();
    engine::DOLocalRotate(t, engine::Vector3(0, 360, 0), 1, engine::RotateMode::LocalAxisAdd);
}

ENGINE_REGISTER_TYPE(UICardRotate)
