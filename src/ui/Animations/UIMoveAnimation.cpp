#include "ui/Animations/UIMoveAnimation.h"

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

void UIMoveAnimation::Reflect(engine::TypeBuilder<UIMoveAnimation>& t) {
    t.Inherit<UIBaseAnimation>()
        .Field("elements", &UIMoveAnimation::elements)
        .Field("move", &UIMoveAnimation::move)
        .Method("UpdateStartPosition", &UIMoveAnimation::UpdateStartPosition);
}

void UIMoveAnimation::Awake() {
    EnsureCaptured();
}

void UIMoveAnimation::EnsureCaptured() {
    if (!captured_) UpdateStartPosition();
}

void UIMoveAnimation::SetElements(const std::vector<engine::Ref<engine::RectTransform>>& list) {
    elements = list;
    UpdateStartPosition();
}

void UIMoveAnimation::UpdateStartPosition() {
    captured_ = true;
    showPositions.assign(elements.size(), engine::Vector3(0));
    hidePositions.assign(elements.size(), engine::Vector3(0));
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i]) continue;
        engine::Vector2 p = elements[i]->anchoredPosition();
        showPositions[i] = engine::Vector3(p.x, p.y, 0);
        hidePositions[i] = engine::Vector3(p.x - move.x, p.y - move.y, 0);
    }
}

void UIMoveAnimation::ShowImmediately() {
    EnsureCaptured();
    for (size_t i = 0; i < elements.size(); ++i) {
        engine::RectTransform* rt = elements[i].get();
        if (!rt) continue;
        engine::Tweens::Kill(rt);
        rt->setAnchoredPosition(engine::Vector2(showPositions[i]));
    }
}

void UIMoveAnimation::HideImmediately() {
    EnsureCaptured();
    for (size_t i = 0; i < elements.size(); ++i) {
        engine::RectTransform* rt = elements[i].get();
        if (!rt) continue;
        engine::Tweens::Kill(rt);
        rt->setAnchoredPosition(engine::Vector2(hidePositions[i]));
    }
}

engine::Routine UIMoveAnimation::IE_Show() {
    return Run(true);
}
engine::Routine UIMoveAnimation::IE_Hide() {
    return Run(false);
}

engine::Routine UIMoveAnimation::Run(bool show) {
    EnsureCaptured();
    engine::Ref<UIMoveAnimation> self(this);
    const int run = ++run_;
    completed_ = 0;
    const MoveAnimationData data = show ? showData : hideData;
    const int n = static_cast<int>(elements.size());
    int expected = 0;
    for (auto& e : elements) expected += e ? 1 : 0;
    for (int k = 0; k < n; ++k) {
        const int i = show ? k : n - 1 - k;
        if (engine::RectTransform* rt = elements[i].get()) {
            engine::Tweens::Kill(rt);
            const engine::Vector3 to = show ? showPositions[i] : hidePositions[i];
            engine::DOAnchorPos(rt, engine::Vector2(to), data.duration)
                .SetEase(data.Ease)
                .OnComplete([self, run, show, expected] {
                    UIMoveAnimation* a = self.get();
                    if (!a || a->run_ != run) return;
                    ++a->completed_;
                    if (show && a->completed_ == expected) a->OnMoveCompleted.Invoke();
                });
        }
        co_await engine::Wait(stepDuration);
        if (!self) co_return;
    }
    // A named awaiter: GCC 12 destroys a co_await's temporaries twice, and with them the
    // predicate's captured reference.
    auto allCompleted = engine::WaitUntil(
        [self, run, expected] { return !self || self->run_ != run || self->completed_ >= expected; });
    co_await allCompleted;
}

ENGINE_REGISTER_TYPE(UIMoveAnimation)
