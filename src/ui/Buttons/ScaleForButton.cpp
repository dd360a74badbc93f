/*
 * Puts a run-time holder between the button and its parent, then hides and shows the button
 * through the holder's active flag and scale, without tweening the button's own scale. BakeParent
 * has to come first: without a holder, Disable does nothing and Active only logs an error.
 */
#include "ui/Buttons/ScaleForButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

void ScaleForButton::Reflect(engine::TypeBuilder<ScaleForButton>& t) {
    t.Field("scalEase", &ScaleForButton::scalEase)
        .Field("duration", &ScaleForButton::duration)
        .Field("ignoreTimeScale", &ScaleForButton::ignoreTimeScale)
        .Method("BakeParent", &ScaleForButton::BakeParent)
        .Method("Disable", &ScaleForButton::Disable)
        .Method("Active", &ScaleForButton::Active);
}

void ScaleForButton::BakeParent() {
    // A repeated call keeps the existing holder instead of nesting the button in another one.
    if (parent) return;
    engine::Transform* self = transform();
    engine::GameObject* holder = engine::World::Get().CreateGameObject(
        "Parent Scale Of " + gameObject()->name + " (Runtime create!)", nullptr,
        std::make_unique<engine::RectTransform>());
    holder->transform()->SetParent(self->parent(), false);
    // The holder takes the button's position before the button moves in, so that scaling it grows
    // the button from that spot.
    holder->transform()->setLocalPosition(self->localPosition());
    self->SetParent(holder->transform(), true);
    parent = engine::Ref<engine::RectTransform>(static_cast<engine::RectTransform*>(holder->transform()));
}

void ScaleForButton::BakeParentAndDisable() {
    BakeParent();
    Disable();
}

void ScaleForButton::Disable() {
    if (!parent) return;
    parent->gameObject()->SetActive(false);
    // Active tweens from the current scale to 1, so the pop-in depends on this 0.
    parent->setLocalScale(engine::Vector3(0));
}

void ScaleForButton::Active() {
    if (!parent) {
        engine::Debug::LogError("Parent not bake!");
        return;
    }
    parent->gameObject()->SetActive(true);
    engine::DOScale(parent.get(), 1, duration).SetEase(scalEase).SetUpdate(ignoreTimeScale);
}

ENGINE_REGISTER_TYPE(ScaleForButton)
