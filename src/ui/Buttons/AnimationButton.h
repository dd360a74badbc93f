#pragma once
// The spring press of a button: pressed it sinks to data.PressPosition of its scale, released
// it springs back (overshooting and settling with the data's damping). The spring's damping
// and frequency are re-read from the data every frame, so tuning the asset retunes every
// button at once.
#include <memory>

#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "framework/Springs/Spring.h"

namespace engine {
class Transform;
}

class AnimationButtonData : public engine::ScriptableObject {
    ENGINE_ASSET(AnimationButtonData)
public:
    float Damping = 0.2f;
    float Frequency = 12;        // radians per second
    float PressPosition = 0.85f; // the scale factor while pressed

    static void Reflect(engine::TypeBuilder<AnimationButtonData>& t) {
        t.Field("Damping", &AnimationButtonData::Damping)
            .Field("Frequency", &AnimationButtonData::Frequency)
            .Field("PressPosition", &AnimationButtonData::PressPosition);
    }
};

class AnimationButton : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
    ENGINE_COMPONENT(AnimationButton)
public:
    std::shared_ptr<AnimationButtonData> data;  // the defaults when not set
    float startPos = 1;
    bool isTransitionNone = true;  // switch the button's own tint off
    bool overrideTransform = false;
    engine::Ref<engine::Transform> overrideScaleTransform;
    float target = 1;  // the rest value

    void Pulse(float force) { spring.Pulse(force); }
    // Shrinks to nothing with the data's spring.
    void Hide();
    float SpringPos() const { return spring.Pos(); }
    engine::Transform* springTransform() const { return springTransform_.get(); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void Awake() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<AnimationButton>& t);

private:
    const AnimationButtonData& Data() const;
    Tavo::Spring::Spring spring = Tavo::Spring::Spring::Build(0, 1);
    engine::Ref<engine::Transform> springTransform_;
    engine::Vector3 originScale{1, 1, 1};
};
