#pragma once
// The tutorial overlay: a dimmed background with a pointing hand, a text box, a spotlight and
// a tap-to-continue, each shown only when its data is given. The element pointed at is lifted
// above the overlay (its own canvas on the "Top" sorting layer) so that only it can be
// pressed. Everything runs on real time: tutorials may hold the game clock.
#include <optional>
#include <string>

#include "engine/content/Reflection.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/hole/presentation/HoleMaskData.h"
#include "meta/Tutorial/TutorialData.h"
#include "ui/Popups/BasePopup.h"

namespace engine {
class Canvas;
class GraphicRaycaster;
class Image;
class Transform;
}  // namespace engine
class HandTut;
class HoleMask;
class TapContinue;
class TutorialContent;

class PopupTutorial : public Merrox::Framework::BasePopup {
    ENGINE_COMPONENT(PopupTutorial)
public:
    static constexpr const char* PopupName = "PopupTutorial";
    // The lifted element's canvas.
    static constexpr const char* LiftSortingLayer = "Top";
    static constexpr int LiftSortingOrder = 15;

    static engine::Ref<PopupTutorial> Instance;

    engine::Ref<::HandTut> HandTut;
    engine::Ref<engine::Image> bg;  // the dimming image
    engine::Ref<TutorialContent> tutorialContent;
    engine::Ref<HoleMask> holeMask;
    engine::Ref<TapContinue> tapContinue;
    engine::Ref<engine::Transform> _parent;  // the element lifted above the overlay
    engine::Ref<engine::Transform> _handParent;
    float timeDelayDefault = 1;  // seconds of real time before the data applies
    // Texture coordinates 1 to 3 and the normal, for the lifted element's canvas.
    int everyThingChannels = 15;

    // Shows the overlay at once; after the delay (delayData's, else timeDelayDefault, real
    // time) lifts parent, shows the parts given and runs delayData's OnComplete. A later Show
    // replaces one whose delay is still running.
    static void Show(engine::Transform* parent, const HandTutData* handTutData, bool showBackground,
                     const TutorialContentData* tutorialContentData = nullptr,
                     const HoleMaskData* holeMaskData = nullptr, const TapContinueData* tapContinueData = nullptr,
                     const DelayData* delayData = nullptr);
    // Releases the lifted element, hides the overlay and clears Instance.
    static void Dismiss();
    void ButtonClose() { Dismiss(); }

    // True: the background fades in to half black over 0.3 s; false: out, then off.
    void SetActiveBackground(bool isActive);
    // The background off at once.
    void DisableBackground();
    void AddCanvas(engine::Transform* obj, engine::Transform* handParent, const HandTutData* handTutData);
    void RemoveCanvas();
    void AddHandWorldSpace(engine::Transform* obj, engine::Transform* handParent);
    void RemoveHandWorldSpace();

    // The element lifted now (null once released).
    engine::Transform* LiftedElement() const { return _parent.get(); }

    static void Reflect(engine::TypeBuilder<PopupTutorial>& t);
    void OnDestroy() override;

private:
    struct Pending {
        engine::Ref<engine::Transform> parent;
        std::optional<HandTutData> hand;
        bool showBackground = false;
        std::optional<TutorialContentData> content;
        std::optional<HoleMaskData> mask;
        std::optional<TapContinueData> tap;
        std::optional<DelayData> delay;
    };
    void Apply(const Pending& p);

    engine::Coroutine pending_;
    engine::Tween bgFade_;
    // What lifting changed on the element, put back on release.
    engine::Ref<engine::Canvas> addedCanvas_;
    engine::Ref<engine::GraphicRaycaster> addedRaycaster_;
    engine::Ref<engine::Canvas> liftedCanvas_;
    bool hadOverrideSorting_ = false;
    std::string oldSortingLayer_;
    int oldSortingOrder_ = 0;
    bool lifted_ = false;
};
