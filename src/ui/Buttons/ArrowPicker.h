#pragma once
// The swinging arrow over a row of segments (the reward popup's multiplier bar): the arrow
// swings as x(t) = amplitude * cos(2*pi*t / peroid + angleOffset), and the segment under it
// is the one picked when the player stops it.
#include <vector>

#include "engine/content/BoundEvent.h"
#include "engine/content/Reflection.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class RectTransform;
class UIParticleEmitter;
}  // namespace engine
class SpringRotate;
namespace Tavo {
class SpringComposite;
}

class ArrowPicker : public engine::Component {
    ENGINE_COMPONENT(ArrowPicker)
public:
    struct Element {
        float width = 1;
        engine::Color color = engine::Color::White();
        float mutilply = 1;  // the multiplier the segment stands for
        static void Reflect(engine::TypeBuilder<Element>& t) {
            t.Field("width", &Element::width).Field("color", &Element::color).Field("mutilply", &Element::mutilply);
        }
    };

    engine::Ref<engine::RectTransform> arrow;
    std::vector<Element> elements;  // left to right
    float peroid = 2;               // seconds of one full swing back and forth
    float angleOffset = -90;        // degrees of phase at time 0
    std::vector<engine::BoundEvent> OnIndexSelecteds, OnIndexExits;  // one per segment
    engine::Ref<engine::UIParticleEmitter> particleImage;
    float maxRotateAngle = 15;  // degrees of tilt at full speed
    engine::Ref<SpringRotate> springRotate;
    engine::Ref<Tavo::SpringComposite> springComposite;
    engine::BasicBoundEvent<Element> OnSelect;

    float amplitude = 0;
    float time = 0;
    float arrowAnchorHeight = 0;
    float moveWidth = 0;
    engine::Color arrowColor = engine::Color::White();
    bool isMoving = true;

    int CurrentSelectIndex() const { return currentSelectIndex; }
    float omega() const;
    float GetSpringX(float t) const;
    float GetVelocityX(float t) const;
    // The first segment whose running width sum reaches x + moveWidth / 2; the last when
    // none does; -1 without segments.
    int GetCurrentIndex(float x) const;
    void UpdateSpring(float deltaTime);
    void Pause();
    void HideArrow();

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<ArrowPicker>& t);

private:
    float Phase(float t) const;
    int currentSelectIndex = -1;
    engine::Ref<engine::Image> arrowImage;
};
