#pragma once
// A tutorial: a component whose completion lives in a profile flag, so it runs once per player
// even though the component is rebuilt with every gameplay scene.
#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"

class Tutorial : public engine::Component {
    ENGINE_COMPONENT(Tutorial)
public:
    engine::BoundEvent onStart;     // after OnStart
    engine::BoundEvent onComplete;  // after the flag is set

    // Default: only while not complete.
    virtual bool CanEnter() const { return !IsComplete(); }
    // The profile flag of this kind.
    virtual bool IsComplete() const = 0;
    virtual void SetIsComplete(bool value) = 0;
    virtual void OnStart() = 0;
    virtual void OnComplete() = 0;

    // False (and nothing runs) when it cannot enter; else OnStart, then onStart.
    bool TryStartTutorial();
    // OnComplete, the flag, then onComplete.
    void CompleteTutorial();
    // Sets the flag only.
    void SaveDataTutorialComplete();

    static void Reflect(engine::TypeBuilder<Tutorial>& t);
};
