#pragma once
// The menu widgets' staggered entry and exit. Each member animates a list of elements one
// after the other, stepDuration apart, with the tween library; the show of n elements spans
// (n - 1) x stepDuration + showData.duration seconds of game time.
//
// IE_Show / IE_Hide are routines: the controller runs them itself (and stops them when the
// layout changes); Show() / Hide() start them on the component, for buttons and animation
// events. Stopping a routine leaves the tweens it already started running.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

#include <functional>

struct MoveAnimationData {
    engine::Ease Ease = engine::Ease::OutBack;
    float duration = 0.4f;  // seconds

    static void Reflect(engine::TypeBuilder<MoveAnimationData>& t) {
        t.Field("Ease", &MoveAnimationData::Ease).Field("duration", &MoveAnimationData::duration);
    }
};

class UIBaseAnimation : public engine::Component {
    ENGINE_COMPONENT(UIBaseAnimation)
public:
    MoveAnimationData showData;
    MoveAnimationData hideData;
    float stepDuration = 0.2f;  // seconds between the starts of two consecutive elements

    virtual void ShowImmediately() = 0;
    virtual void HideImmediately() = 0;
    virtual engine::Routine IE_Show() = 0;
    virtual engine::Routine IE_Hide() = 0;

    void Show() { StartCoroutine(IE_Show()); }
    void Hide() { StartCoroutine(IE_Hide()); }

    static void Reflect(engine::TypeBuilder<UIBaseAnimation>& t) {
        t.Field("showData", &UIBaseAnimation::showData)
            .Field("hideData", &UIBaseAnimation::hideData)
            .Field("stepDuration", &UIBaseAnimation::stepDuration)
            .Method("Show", &UIBaseAnimation::Show)
            .Method("Hide", &UIBaseAnimation::Hide)
            .Method("ShowImmediately", &UIBaseAnimation::ShowImmediately)
            .Method("HideImmediately", &UIBaseAnimation::HideImmediately);
    }

protected:
    using StartElement = std::function<bool(int index, std::function<void()> done)>;
    // The one staggered run all members share: start(i, done) tweens element i (last first
    // when `reverse`) and calls done from the tween's completion; it returns false when the
    // element has nothing to animate, which takes no step. The routine ends when every
    // started tween is done, and runs `finished` as it ends, unless a newer run has begun.
    engine::Routine Stagger(int count, bool reverse, StartElement start, std::function<void()> finished = {});

private:
    // Bumped by every run, so tweens left over from a stopped run do not count towards the
    // completion of the next one.
    int run_ = 0;
    int started_ = 0;
    int completed_ = 0;
};
