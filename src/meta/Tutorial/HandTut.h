#pragma once
// The pointing hand of the tutorial popup: it sits on the element pointed at, drawn on the
// "Top" sorting layer above the dimmed overlay.
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "meta/Tutorial/TutorialData.h"

namespace engine {
class Canvas;
class GameObject;
class Transform;
}  // namespace engine

class HandTut : public engine::Component {
    ENGINE_COMPONENT(HandTut)
public:
    engine::Ref<engine::GameObject> bg;  // the hand
    engine::Ref<engine::Canvas> canvas;

    // No data or showHand false: the hand hides (and goes back under the popup, so it does not
    // die with the element it pointed at). Otherwise it shows under parent, at its origin and
    // at scale 1.
    void SetData(engine::Transform* parent, const HandTutData* data);

    static void Reflect(engine::TypeBuilder<HandTut>& t);
    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::Transform> home_;
};

// Taps the hand up and down on real time, so it still moves while the game is paused.
class HandBob : public engine::Component {
    ENGINE_COMPONENT(HandBob)
public:
    float amount = 24;     // canvas units
    float frequency = 6;   // radians per second

    static void Reflect(engine::TypeBuilder<HandBob>& t);
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Vector3 rest_{0, 0, 0};
};
