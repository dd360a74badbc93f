/*
 * Swings an arrow back and forth over a row of elements and reports which one it is over. Start
 * adds up the widths to get the swing's range; after that UpdateSpring turns the running time into
 * a phase, the phase into an x position and the position into an index. A change of index raises
 * the events and sets the new colour. Pause ends the swing and keeps the last index.
 */
#include "ui/Buttons/ArrowPicker.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIParticleEmitter.h"
#include "framework/Springs/SpringComposite.h"
#include "framework/Springs/SpringRotate.h"

void ArrowPicker::Reflect(engine::TypeBuilder<ArrowPicker>& t) {
    t.Field("arrow", &ArrowPicker::arrow)
        .Field("elements", &ArrowPicker::elements)
        .Field("peroid", &ArrowPicker::peroid)
        .Field("angleOffset", &ArrowPicker::angleOffset)
        .Field("OnIndexSelecteds", &ArrowPicker::OnIndexSelecteds)
        .Field("OnIndexExits", &ArrowPicker::OnIndexExits)
        .Field("particleImage", &ArrowPicker::particleImage)
        .Field("maxRotateAngle", &ArrowPicker::maxRotateAngle)
        .Field("springRotate", &ArrowPicker::springRotate)
        .Field("springComposite", &ArrowPicker::springComposite)
        .Field("OnSelect", &ArrowPicker::OnSelect)
        .Method("Pause", &ArrowPicker::Pause)
        .Method("HideArrow", &ArrowPicker::HideArrow);
}

// Radians per second for one full swing there and back: a peroid of 2 gives about 3.14. It is a
// divisor, so it must not be zero.
float ArrowPicker::omega() const {
    return 2 * std::numbers::pi_v<float> / peroid;
}

// The offset is in degrees. At time 0, an offset of 0 puts the arrow at the right end and 90 puts
// it in the centre.
float ArrowPicker::Phase(float t) const {
    return omega() * t + angleOffset * std::numbers::pi_v<float> / 180;
}

float ArrowPicker::GetSpringX(float t) const {
    return amplitude * std::cos(Phase(t));
}

float ArrowPicker::GetVelocityX(float t) const {
    return -amplitude * std::sin(Phase(t));
}

// x is measured from the centre of the row, so half the width is added to count from the left
// edge. With widths 100, 200 and 100, x = -50 lies 150 from the left; the sums run 100, 300, so
// the index is 1. A point exactly on a border belongs to the element on its left.
int ArrowPicker::GetCurrentIndex(float x) const {
    if (elements.empty()) return -1;
    float sum = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        sum += elements[i].width;
        if (sum >= x + moveWidth / 2) return static_cast<int>(i);
    }
    // Reached when x lies beyond the summed widths, for instance through rounding at the right
    // end.
    return static_cast<int>(elements.size()) - 1;
}

void ArrowPicker::Start() {
    moveWidth = 0;
    for (const Element& e : elements) moveWidth += e.width;
    amplitude = moveWidth / 2;
    if (arrow) {
        arrowAnchorHeight = arrow->anchoredPosition().y;
        arrowImage = engine::Ref<engine::Image>(arrow->gameObject()->GetComponent<engine::Image>());
    }
    // Set without raising events, so the first ones come when the arrow enters a different
    // element. It needs the amplitude computed above.
    currentSelectIndex = GetCurrentIndex(GetSpringX(time));
    if (arrowImage) arrowImage->color = arrowColor;
    UpdateSpring(0);
}

void ArrowPicker::Update() {
    UpdateSpring(engine::Time::deltaTime());
}

void ArrowPicker::UpdateSpring(float deltaTime) {
    if (isMoving) {
        // Full tilt at the centre, where the arrow is fastest; none at the ends.
        if (springRotate) springRotate->maxPos = engine::Vector3(0, 0, -std::sin(Phase(time)) * maxRotateAngle);
        const float x = GetSpringX(time);
        if (arrow) arrow->setAnchoredPosition({x, arrowAnchorHeight});
        const int index = GetCurrentIndex(x);
        if (index != currentSelectIndex && index >= 0) {
            const size_t n = elements.size();
            // The per-element events are raised only if both lists cover every element, which
            // keeps the two indexes below in range. OnSelect does not depend on them.
            if (OnIndexExits.size() >= n && OnIndexSelecteds.size() >= n && n > 0) {
                if (currentSelectIndex >= 0) OnIndexExits[currentSelectIndex].Invoke();
                OnIndexSelecteds[index].Invoke();
            }
            currentSelectIndex = index;
            // A copy, so a listener that changes elements does not alter what is being reported.
            const Element picked = elements[index];
            if (particleImage) particleImage->startColor = picked.color;
            arrowColor = picked.color;
            OnSelect.Invoke(picked);
        }
    }
    // Covers a share of the remaining colour difference each frame: 0.2 at 1/60 s. The cap stops a
    // frame longer than 1/12 s from overshooting. Being outside the isMoving block, the blend also
    // finishes after a pause.
    if (arrowImage) arrowImage->color = engine::Color::Lerp(arrowImage->color, arrowColor, std::min(1.0f, 12 * deltaTime));
    time += deltaTime;
}

// With isMoving off, UpdateSpring no longer moves the arrow or changes the index, so the current
// pick stands.
void ArrowPicker::Pause() {
    isMoving = false;
    if (springComposite) {
        springComposite->Pulse();
        springComposite->SetTarget(0);
    }
}

void ArrowPicker::HideArrow() {
    if (arrow) arrow->gameObject()->SetActive(false);
}

ENGINE_REGISTER_TYPE(ArrowPicker)
