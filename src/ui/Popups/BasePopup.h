#pragma once
// The base of every popup: a UI component living under the PopupManager, shown with a scale
// and fade of its panel and hidden the same way, then deactivated (never destroyed).
//
// A concrete popup keeps a static Instance and gives static Show and Dismiss:
//   static void Show() { ShowPopup(Instance, "UIRateUs"); }            // PopupManager.h
//   static void Dismiss() { DismissPopup(Instance); }
// Show creates the popup the first time (PopupManager::CreatePopup), activates it and calls
// Init; Dismiss hides it and clears Instance. Subclasses override Init, AddListener,
// RemoveListener and Start, and call the base version first.
#include <functional>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "ui/Popups/PopupType.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Merrox::Framework {

class BasePopup : public engine::Component {
    ENGINE_COMPONENT(BasePopup)
public:
    // The panel scaled in and out; without it the popup shows and hides at once, unfaded.
    engine::Ref<engine::RectTransform> bgScale;
    // Ease of the show scale and of both fades.
    engine::Ease animShow = engine::Ease::OutBack;
    // Ease of the hide scale only.
    engine::Ease animHide = engine::Ease::InBack;
    // Seconds, of every show and hide tween.
    float animDuration = 0.5f;
    PopupType popupType = PopupType::POPUP;
    // True: the show and hide tweens run on real time, so they play while the time scale is 0.
    bool setUpdateTween = false;
    // Start scale of bgScale when showing.
    engine::Vector3 customScale{0.25f, 0.25f, 0.25f};
    // Drives the fade; the object's own group (added when missing) once created with bgScale.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // The completion action, held only while the hide animation finishes.
    std::function<void()> OnClose;
    // The button a tap on the close-catcher presses (usually the close button); none leaves
    // taps beside the panel blocked and unanswered.
    engine::Ref<engine::Button> maskCloseButton;

    // The popup's current opacity; setting it also sets the canvas group's alpha.
    float AlphaValue() const { return alphaValue; }
    void SetAlphaValue(float value);

    // Called by the concrete popup's Show each time, after activating the object: runs the
    // show animation.
    virtual void Init();
    void Awake() override;
    // Hooks the listeners (once).
    void Start() override;
    void OnDestroy() override;
    virtual void AddListener() {}
    virtual void RemoveListener() {}
    // Called by the manager on the popup that is the top of the stack again.
    virtual void OnActiveInHierarchy() {}
    // A modal popup takes the mask and the close-catcher.
    void OnEnable() override;
    void OnDisable() override {}
    // Hides with the animation; onComplete runs once the popup is deactivated.
    virtual void Hide(std::function<void()> onComplete);
    virtual void PopupScaleShow();
    virtual void PopupScaleHide(std::function<void()> onComplete);
    void ShowAlpha();
    void HideAlpha();

    // Timed routines for subclasses (StartCoroutine(DelayCallback(...))): wait once, then call
    // back. Seconds of game time, of real time, or until the end of this frame.
    engine::Routine DelayCallback(float time, std::function<void()> callback);
    engine::Routine DelayCallbackRealTime(float time, std::function<void()> callback);
    engine::Routine DelayCallbackEndOfFrame(std::function<void()> callback);

    static void Reflect(engine::TypeBuilder<BasePopup>& t);

private:
    float alphaValue = 0;
};

}  // namespace Merrox::Framework
