/*
 * Animates a popup in and out and keeps the PopupManager informed. Init starts the scale and fade
 * of the panel; Hide plays them in reverse direction, then deactivates the object and runs the
 * caller's completion. OnEnable and PopupScaleHide both require a PopupManager instance, the first
 * to request the mask, the second to report the hide.
 */
#include "ui/Popups/BasePopup.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/Helpers/Helper.h"
#include "ui/Popups/PopupManager.h"

namespace Merrox::Framework {

void BasePopup::Reflect(engine::TypeBuilder<BasePopup>& t) {
    t.Field("bgScale", &BasePopup::bgScale)
        .Field("animShow", &BasePopup::animShow)
        .Field("animHide", &BasePopup::animHide)
        .Field("animDuration", &BasePopup::animDuration)
        .Field("popupType", &BasePopup::popupType)
        .Field("setUpdateTween", &BasePopup::setUpdateTween)
        .Field("customScale", &BasePopup::customScale)
        .Field("canvasGroup", &BasePopup::canvasGroup)
        .Field("maskCloseButton", &BasePopup::maskCloseButton);
}

void BasePopup::SetAlphaValue(float value) {
    alphaValue = value;
    if (canvasGroup) canvasGroup->alpha = value;
}

void BasePopup::Init() {
    PopupScaleShow();
}

void BasePopup::Awake() {
    // The fade accompanies the panel's scaling, so a popup without bgScale gets no canvas group
    // here.
    if (bgScale && !canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    }
}

void BasePopup::Start() {
    AddListener();
}

void BasePopup::OnDestroy() {
    // Pairs with Start rather than OnDisable, so the listeners stay hooked while a hidden popup
    // waits to be shown again.
    RemoveListener();
}

void BasePopup::OnEnable() {
    if (popupType != PopupType::POPUP) return;
    PopupManager& manager = PopupManager::RequireInstance();
    manager.ShowMask(transform());
    manager.ShowMaskClose(transform());
}

void BasePopup::Hide(std::function<void()> onComplete) {
    PopupScaleHide(std::move(onComplete));
}

void BasePopup::PopupScaleShow() {
    if (!bgScale) return;
    // Resetting the scale makes each showing grow from the same size, also after a hide has left
    // the panel at 0.
    bgScale->setLocalScale(customScale);
    engine::DOScale(bgScale.get(), 1.0f, animDuration).SetEase(animShow).SetUpdate(setUpdateTween);
    ShowAlpha();
}

void BasePopup::PopupScaleHide(std::function<void()> onComplete) {
    PopupManager& manager = PopupManager::RequireInstance();
    // With no panel to animate, the manager is told, the object deactivated and onComplete run
    // before this call returns. OnHidePopup and OnClose play no part on this path.
    if (!bgScale) {
        manager.HidePopupComplete(transform(), popupType);
        gameObject()->SetActive(false);
        if (onComplete) onComplete();
        return;
    }
    // Both manager calls come before the tween, so the manager learns of the hide while the panel
    // is still visible, at the default duration 0.5 s before the object is deactivated.
    manager.OnHidePopup(popupType);
    manager.HidePopupComplete(transform(), popupType);
    engine::DOScale(bgScale.get(), 0.0f, animDuration)
        .SetEase(animHide)
        .SetUpdate(setUpdateTween)
        .OnComplete([this, onComplete = std::move(onComplete)] {
            // Deactivating first means the completion already finds the popup inactive.
            gameObject()->SetActive(false);
            OnClose = onComplete;
            if (OnClose) OnClose();
            OnClose = nullptr;
        });
    HideAlpha();
}

void BasePopup::ShowAlpha() {
    if (!canvasGroup) return;
    // The tween reads its start from alphaValue, not from the group. That value is 0 at creation
    // and 0 again after a finished hide, so the fade then runs from 0 to 1.
    canvasGroup->alpha = 0;
    engine::Tweens::To([this] { return AlphaValue(); }, [this](float v) { SetAlphaValue(v); }, 1.0f,
                       animDuration)
        .SetEase(animShow)
        .SetUpdate(setUpdateTween)
        .SetTarget(this);
}

void BasePopup::HideAlpha() {
    if (!canvasGroup) return;
    // A finished show leaves alphaValue at 1, which matches this and lets the fade run from 1 to
    // 0.
    canvasGroup->alpha = 1;
    // The hide fade eases like the show, not like the hide scale.
    engine::Tweens::To([this] { return AlphaValue(); }, [this](float v) { SetAlphaValue(v); }, 0.0f,
                       animDuration)
        .SetEase(animShow)
        .SetUpdate(setUpdateTween)
        .SetTarget(this);
}

engine::Routine BasePopup::DelayCallback(float time, std::function<void()> callback) {
    co_await Helper::Wait(time);
    // An empty callback is allowed: the wait still runs and nothing follows.
    if (callback) callback();
}

engine::Routine BasePopup::DelayCallbackRealTime(float time, std::function<void()> callback) {
    co_await Helper::WaitRealTime(time);
    if (callback) callback();
}

engine::Routine BasePopup::DelayCallbackEndOfFrame(std::function<void()> callback) {
    co_await engine::EndOfFrame();
    if (callback) callback();
}

}  // namespace Merrox::Framework

ENGINE_REGISTER_TYPE(Merrox::Framework::BasePopup)
