/*
 * Moves the tutorial's hand between its own parent and the element it points at, and bobs it on a
 * sine of unscaled time. HandTut's Awake must run before SetData moves the hand, since it takes
 * home_ from the parent of that moment.
 */
#include "meta/Tutorial/HandTut.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

void HandTut::Reflect(engine::TypeBuilder<HandTut>& t) {
    t.Field("bg", &HandTut::bg).Field("canvas", &HandTut::canvas);
}

void HandTut::Awake() {
    if (!canvas) canvas = gameObject()->GetComponent<engine::Canvas>();
    home_ = transform()->parent();
}

void HandTut::OnEnable() {
    if (canvas) canvas->sortingLayerName = "Top";
}

void HandTut::SetData(engine::Transform* parent, const HandTutData* data) {
    if (!data || !data->showHand || !parent) {
        if (bg) bg->SetActive(false);
        if (home_ && transform()->parent() != home_.get()) transform()->SetParent(home_.get(), false);
        return;
    }
    if (bg) bg->SetActive(true);
    transform()->SetParent(parent, false);
    transform()->setLocalPosition({0, 0, 0});
    transform()->setLocalScale({1, 1, 1});
}

ENGINE_REGISTER_TYPE(HandTut)

void HandBob::Reflect(engine::TypeBuilder<HandBob>& t) {
    t.Field("amount", &HandBob::amount).Field("frequency", &HandBob::frequency);
}

void HandBob::Awake() {
    rest_ = transform()->localPosition();
}

void HandBob::LateUpdate() {
    // The sine is mapped to 0..1, so y stays between rest_.y and rest_.y - amount. With amount 24,
    // a sine of 0 gives s = 0.5 and an offset of 12.
    const float s = 0.5f * (1 + std::sin(engine::Time::unscaledTime() * frequency));
    transform()->setLocalPosition({rest_.x, rest_.y - amount * s, rest_.z});
}

ENGINE_REGISTER_TYPE(HandBob)
