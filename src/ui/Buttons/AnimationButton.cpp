/*
 * Drives a transform's scale from a spring. Pointer events and Hide only change the spring's
 * target; Update advances the spring each frame and writes the result as a factor of the scale
 * found in Awake.
 */
#include "ui/Buttons/AnimationButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

void AnimationButton::Reflect(engine::TypeBuilder<AnimationButton>& t) {
    t.Field("data", &AnimationButton::data)
        .Field("startPos", &AnimationButton::startPos)
        .Field("isTransitionNone", &AnimationButton::isTransitionNone)
        .Field("overrideTransform", &AnimationButton::overrideTransform)
        .Field("overrideScaleTransform", &AnimationButton::overrideScaleTransform)
        .Field("target", &AnimationButton::target)
        .Method("Pulse", &AnimationButton::Pulse)
        .Method("Hide", &AnimationButton::Hide);
}

// Buttons without an asset share one set of defaults, so callers need no null check.
const AnimationButtonData& AnimationButton::Data() const {
    static const AnimationButtonData defaults;
    return data ? *data : defaults;
}

void AnimationButton::Awake() {
    // The spring starts at startPos and heads for 1, so a startPos of 0 makes the button grow in
    // from nothing.
    spring = Tavo::Spring::Spring::Build(0, 1).SetPosition(startPos);
    spring.SetTarget(1);
    // The override counts only when the flag and the reference are both set; otherwise the
    // button's own transform is scaled.
    engine::Transform* scaled = overrideTransform && overrideScaleTransform ? overrideScaleTransform.get() : transform();
    springTransform_ = engine::Ref<engine::Transform>(scaled);
    originScale = scaled->localScale();
    if (auto* button = gameObject()->GetComponent<engine::Button>(); button && isTransitionNone)
        button->transition = engine::Selectable::Transition::None;
}

void AnimationButton::Update() {
    spring.SetDamping(Data().Damping).SetFrequency(Data().Frequency);
    spring.OnUpdate(engine::Time::deltaTime());
    // Multiplying keeps the authored size: an original scale of 2 held at a press position of 0.85
    // settles at 1.7. Other code's writes to this scale are overwritten here every frame.
    if (springTransform_) springTransform_->setLocalScale(originScale * spring.Pos());
}

void AnimationButton::OnPointerDown(engine::PointerEventData&) {
    spring.SetTarget(Data().PressPosition);
}

void AnimationButton::OnPointerUp(engine::PointerEventData&) {
    spring.SetTarget(target);
}

void AnimationButton::Hide() {
    // The next frame takes damping and frequency from the data again, so the shrink follows
    // the data's spring.
    spring.SetDamping(1).SetFrequency(100);
    // Stored as the rest value as well, so that a pointer release after Hide does not bring the
    // button back.
    target = 0;
    spring.SetTarget(0);
}

ENGINE_REGISTER_TYPE(AnimationButton)
ENGINE_REGISTER_TYPE(AnimationButtonData)
