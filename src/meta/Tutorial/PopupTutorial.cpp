/*
 * Lays a tutorial step over the screen and raises the element it points at above the overlay. Show
 * empties the parts, releases the earlier element, copies its arguments into a Pending and starts
 * a real-time wait; Apply then hands each part its data, lifts the element and fades the
 * background. AddCanvas records what it changes so that RemoveCanvas can put it back, which is why
 * Show, Dismiss and OnDestroy all call RemoveCanvas.
 */
#include "meta/Tutorial/PopupTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "game/hole/presentation/HoleMask.h"
#include "meta/Tutorial/HandTut.h"
#include "meta/Tutorial/TapContinue.h"
#include "meta/Tutorial/TutorialContent.h"
#include "ui/Popups/PopupManager.h"

engine::Ref<PopupTutorial> PopupTutorial::Instance;

namespace {
const bool kRegistered = [] {
    engine::StaticResets::Register([] { PopupTutorial::Instance.reset(); });
    return true;
}();

constexpr float kBackgroundAlpha = 0.5f;
constexpr float kBackgroundFadeSeconds = 0.3f;
// Lifting brings the element this much towards the viewer; release puts it back.
constexpr float kLiftZ = 0.1f;

// Copies the data behind a caller's pointer, which need not live until the delay ends. Null
// becomes an empty optional, and Ptr turns that back into null for the SetData calls.
template <class T, class R>
std::optional<T> Copy(const R* p) {
    return p ? std::optional<T>(*p) : std::nullopt;
}
template <class T>
const T* Ptr(const std::optional<T>& o) {
    return o ? &*o : nullptr;
}
}  // namespace

void PopupTutorial::Reflect(engine::TypeBuilder<PopupTutorial>& t) {
    t.Inherit<BasePopup>()
        .Field("HandTut", &PopupTutorial::HandTut)
        .Field("bg", &PopupTutorial::bg)
        .Field("tutorialContent", &PopupTutorial::tutorialContent)
        .Field("holeMask", &PopupTutorial::holeMask)
        .Field("tapContinue", &PopupTutorial::tapContinue)
        .Field("timeDelayDefault", &PopupTutorial::timeDelayDefault)
        .Field("everyThingChannels", &PopupTutorial::everyThingChannels)
        .Method("ButtonClose", &PopupTutorial::ButtonClose);
}

void PopupTutorial::Show(engine::Transform* parent, const HandTutData* handTutData, bool showBackground,
                         const TutorialContentData* tutorialContentData, const HoleMaskData* holeMaskData,
                         const TapContinueData* tapContinueData, const DelayData* delayData) {
    PopupTutorial& popup = Merrox::Framework::PopupInstance(Instance, PopupName);
    // Emptied first, so that nothing from the previous step stays on screen during the new delay.
    if (popup.tapContinue) popup.tapContinue->SetData(nullptr);
    if (popup.tutorialContent) popup.tutorialContent->SetData(nullptr);
    if (popup.holeMask) popup.holeMask->SetData(nullptr);
    if (popup.HandTut) popup.HandTut->SetData(nullptr, nullptr);
    popup.gameObject()->SetActive(true);
    popup.Init();
    popup.RemoveCanvas();

    Pending p{engine::Ref<engine::Transform>(parent),
              Copy<HandTutData>(handTutData),
              showBackground,
              Copy<TutorialContentData>(tutorialContentData),
              Copy<HoleMaskData>(holeMaskData),
              Copy<TapContinueData>(tapContinueData),
              Copy<DelayData>(delayData)};
    // The default is used only when delayData is null; a given timeDelay of 0 stays 0.
    const float delay = delayData ? delayData->timeDelay : popup.timeDelayDefault;
    // Without this, the wait of a replaced step would still end and apply its old data over the
    // new step.
    popup.StopCoroutine(popup.pending_);
    engine::Ref<PopupTutorial> self(&popup);
    popup.pending_ = popup.StartCoroutine(popup.DelayCallbackRealTime(delay, [self, p] {
        if (self) self->Apply(p);
    }));
}

void PopupTutorial::Apply(const Pending& p) {
    if (tapContinue) tapContinue->SetData(Ptr(p.tap));
    if (tutorialContent) tutorialContent->SetData(Ptr(p.content));
    if (holeMask) holeMask->SetData(Ptr(p.mask));
    if (!p.parent) engine::Debug::Log("Popup Tutorial Parent null");
    if (!p.hand) engine::Debug::Log("handTutData Tutorial Parent null");
    engine::Transform* parent = p.parent.get();
    // The lift comes before the hand is placed: AddCanvas may release another element through
    // RemoveCanvas, and that hides the hand.
    if (parent) AddCanvas(parent, parent, Ptr(p.hand));
    SetActiveBackground(p.showBackground);
    if (HandTut) HandTut->SetData(parent, Ptr(p.hand));
    // Runs last, so the callback finds the element lifted and the parts already set.
    if (p.delay && p.delay->OnComplete) p.delay->OnComplete();
}

void PopupTutorial::Dismiss() {
    if (!Instance) return;
    PopupTutorial& popup = *Instance;
    // A wait left running could call Apply after the dismissal and lift the element again.
    popup.StopCoroutine(popup.pending_);
    popup.RemoveCanvas();
    popup.DisableBackground();
    if (popup.HandTut) popup.HandTut->SetData(nullptr, nullptr);
    Merrox::Framework::DismissPopup(Instance);
}

void PopupTutorial::OnDestroy() {
    // The lifted element is not part of this popup and may outlive it, so it gets its canvas and
    // position back here too.
    RemoveCanvas();
    BasePopup::OnDestroy();
}

void PopupTutorial::SetActiveBackground(bool isActive) {
    if (!bg) return;
    // An unfinished fade-out must not go on, as its callback would switch off a background that
    // has just been shown again.
    bgFade_.Kill();
    if (isActive) {
        bg->gameObject()->SetActive(true);
        // Each fade-in starts from fully clear, even if the background was already visible.
        engine::Color c = bg->color;
        c.a = 0;
        bg->color = c;
        bgFade_ = engine::DOFade(bg.get(), kBackgroundAlpha, kBackgroundFadeSeconds).SetUpdate(true).SetTarget(bg.get());
        return;
    }
    engine::Ref<engine::Image> image = bg;
    bgFade_ = engine::DOFade(bg.get(), 0, kBackgroundFadeSeconds)
                  .SetUpdate(true)
                  .SetTarget(bg.get())
                  .OnComplete([image] {
                      if (image) image->gameObject()->SetActive(false);
                  });
}

void PopupTutorial::DisableBackground() {
    bgFade_.Kill();
    if (bg) bg->gameObject()->SetActive(false);
}

void PopupTutorial::AddCanvas(engine::Transform* obj, engine::Transform* handParent, const HandTutData* handTutData) {
    if (!obj) return;
    // State is saved only for a new element. Saving again for the one already lifted would record
    // the "Top" layer and order 15 as its old values, and release would leave it there.
    if (_parent.get() != obj) {
        RemoveCanvas();
        _parent = obj;
        _handParent = handParent;
        engine::GameObject* go = obj->gameObject();
        engine::Canvas* canvas = go->GetComponent<engine::Canvas>();
        if (!canvas) {
            canvas = go->AddComponent<engine::Canvas>();
            // Set only when the canvas was created here; it tells RemoveCanvas to destroy the
            // canvas instead of restoring its old sorting.
            addedCanvas_ = canvas;
        } else {
            hadOverrideSorting_ = canvas->overrideSorting;
            oldSortingLayer_ = canvas->sortingLayerName;
            oldSortingOrder_ = canvas->sortingOrder;
        }
        liftedCanvas_ = canvas;
        addedRaycaster_ = go->AddComponent<engine::GraphicRaycaster>();
    } else {
        _parent = obj;
        _handParent = handParent;
    }
    if (engine::Canvas* canvas = liftedCanvas_.get()) {
        canvas->overrideSorting = true;
        canvas->sortingLayerName = LiftSortingLayer;
        canvas->sortingOrder = LiftSortingOrder;
        canvas->additionalShaderChannels = everyThingChannels;
    }
    // The raycaster is only a marker in this engine (every canvas is ray-cast); it still
    // follows the hand as the content expects.
    if (addedRaycaster_) addedRaycaster_->setEnabled(handTutData && handTutData->showHand);
    // Moves the element once per lift. From z = 0 it goes to -0.1; a repeated call without the
    // flag would reach -0.2, while release adds back only 0.1.
    if (!lifted_) {
        engine::Vector3 p = obj->localPosition();
        obj->setLocalPosition({p.x, p.y, p.z - kLiftZ});
        lifted_ = true;
    }
}

// Works with nothing lifted too: it then only clears the fields. They are cleared even when the
// element is gone, so the next lift starts without leftovers.
void PopupTutorial::RemoveCanvas() {
    engine::Transform* obj = _parent.get();
    if (obj) {
        if (addedRaycaster_) engine::Destroy(addedRaycaster_.get());
        if (addedCanvas_) {
            engine::Destroy(addedCanvas_.get());
        } else if (engine::Canvas* canvas = liftedCanvas_.get()) {
            canvas->overrideSorting = hadOverrideSorting_;
            canvas->sortingLayerName = oldSortingLayer_;
            canvas->sortingOrder = oldSortingOrder_;
        }
        if (lifted_) {
            // The offset is added to the present position, not to a saved one, so an element that
            // moved while lifted keeps its new x and y.
            engine::Vector3 p = obj->localPosition();
            obj->setLocalPosition({p.x, p.y, p.z + kLiftZ});
        }
        // Null data makes SetData hide the hand and return it to its home parent, whatever obj is.
        if (HandTut) HandTut->SetData(obj, nullptr);
    }
    addedRaycaster_.reset();
    addedCanvas_.reset();
    liftedCanvas_.reset();
    lifted_ = false;
    _parent.reset();
    _handParent.reset();
}

// Only records the two transforms: no canvas is added and obj is not moved, yet LiftedElement
// returns it.
void PopupTutorial::AddHandWorldSpace(engine::Transform* obj, engine::Transform* handParent) {
    _parent = obj;
    _handParent = handParent;
}

void PopupTutorial::RemoveHandWorldSpace() {
    _parent.reset();
    _handParent.reset();
}

ENGINE_REGISTER_TYPE(PopupTutorial)
