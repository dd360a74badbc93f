/*
 * Slides a list of elements between two stored sets of positions, one captured from the layout and
 * one derived from it by subtracting move. The immediate variants and the routines capture first
 * if that has not happened yet, then write or tween towards the stored entry with the same index.
 * The lists therefore have to stay in step with elements, which is why replacing the elements
 * captures again.
 */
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

// With an element at (100, 50) and move (0, 200), the shown position is (100, 50) and the hidden
// one (100, -150). Calling this while an element is hidden or in mid-slide makes that place its
// shown position.
void UIMoveAnimation::UpdateStartPosition() {
    captured_ = true;
    showPositions.assign(elements.size(), engine::Vector3(0));
    hidePositions.assign(elements.size(), engine::Vector3(0));
    for (size_t i = 0; i < elements.size(); ++i) {
        // An empty entry keeps its zero vectors, so the later indexes still match elements.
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
    // Run is no coroutine itself, so the capture and the copy of the timing data happen when it is
    // called, before any element moves.
    EnsureCaptured();
    const MoveAnimationData data = show ? showData : hideData;
    std::function<void()> finished;
    if (show) finished = [this] { OnMoveCompleted.Invoke(); };
    return Stagger(
        static_cast<int>(elements.size()), !show,
        [this, show, data](int i, std::function<void()> done) {
            engine::RectTransform* rt = elements[i].get();
            if (!rt) return false;
            engine::Tweens::Kill(rt);
            const engine::Vector3 to = show ? showPositions[i] : hidePositions[i];
            engine::DOAnchorPos(rt, engine::Vector2(to), data.duration).SetEase(data.Ease).OnComplete(std::move(done));
            return true;
        },
        std::move(finished));
}

ENGINE_REGISTER_TYPE(UIMoveAnimation)
